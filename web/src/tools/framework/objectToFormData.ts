type FieldValue = string | number | boolean | Blob | null | undefined;

export type FormFields = Readonly<Record<string, FieldValue | readonly FieldValue[] | unknown>>;
export type FormFileParts = Readonly<Record<string, Blob | readonly Blob[] | undefined>>;

function appendField(form: FormData, name: string, value: unknown): void {
  if (value === null || value === undefined) return;
  if (typeof value === 'string') form.append(name, value);
  else if (typeof value === 'number' || typeof value === 'boolean') form.append(name, String(value));
  else if (typeof Blob !== 'undefined' && value instanceof Blob) form.append(name, value);
  else {
    throw new Error(
      `objectToFormData: field "${name}" has an unsupported value of type "${typeof value}"; expected a string, number, boolean, or File.`,
    );
  }
}

/** The multipart body of a tool request: the fields in their own order, then the file parts. */
export function objectToFormData(fields: FormFields, files: FormFileParts = {}): FormData {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) {
    if (Array.isArray(value)) value.forEach((element) => appendField(form, name, element));
    else appendField(form, name, value);
  }
  for (const [name, value] of Object.entries(files)) {
    if (value === undefined) continue;
    const parts: readonly Blob[] = Array.isArray(value) ? value : [value as Blob];
    for (const part of parts) form.append(name, part);
  }
  return form;
}
