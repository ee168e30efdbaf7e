import type { FormFieldRecord } from '../../forms';

/** Signature and button fields hold nothing the user types, so they do not call for the bar. */
export function hasFillableFields(fields: readonly FormFieldRecord[]): boolean {
  return fields.some((field) => field.type !== 'signature' && field.type !== 'button');
}

export interface FormBarInputs {
  formToolActive: boolean;
  loading: boolean;
  fields: readonly FormFieldRecord[];
  fieldsForFileId: string | null;
  shownFileId: string | null;
  dismissedFileId: string | null;
}

export function formBarVisible(inputs: FormBarInputs): boolean {
  if (inputs.formToolActive || inputs.loading || inputs.shownFileId === null) return false;
  if (inputs.fieldsForFileId !== inputs.shownFileId) return false;
  if (inputs.dismissedFileId === inputs.shownFileId) return false;
  return hasFillableFields(inputs.fields);
}

export function filledFormName(fileName: string | undefined): string {
  return fileName && fileName.trim() !== '' ? fileName : 'filled-form.pdf';
}
