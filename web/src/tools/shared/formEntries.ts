/** A request body as [part name, text] pairs in order; file parts read as "file:<name>". For tests. */
export function formEntries(form: FormData): Array<[string, string]> {
  return [...form.entries()].map(([name, value]) => [
    name,
    typeof value === 'string' ? value : `file:${value.name}`,
  ]);
}

export function pdfFile(name: string): File {
  return new File(['%PDF-1.7\n'], name, { type: 'application/pdf' });
}
