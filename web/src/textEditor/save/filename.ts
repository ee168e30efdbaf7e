/** report.PDF → report_edited.pdf; an empty name → edited.pdf. */
export function editedFileName(name?: string): string {
  const base = (name ?? '')
    .trim()
    .replace(/\.pdf$/i, '')
    .trim();
  return base ? `${base}_edited.pdf` : 'edited.pdf';
}
