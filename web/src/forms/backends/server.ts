// The processing server's form paths. `data` and `edits` go as JSON parts, which the
// server reads by their content type.
import { apiClient } from '../../server/apiClient';
import type { FormBackend, FormFieldRecord, FormValues } from '../types';
import { valuesToJson } from '../types';

export const FORM_PATHS = {
  fields: '/api/v1/form/fields-with-coordinates',
  fill: '/api/v1/form/fill',
  csv: '/api/v1/form/extract-csv',
  xlsx: '/api/v1/form/extract-xlsx',
  detect: '/api/v1/form/form-detection/detect',
  editFields: '/api/v1/form/edit-fields',
} as const;

export function jsonPart(text: string): Blob {
  return new Blob([text], { type: 'application/json' });
}

function fileAndValues(file: Blob, values: FormValues): FormData {
  const form = new FormData();
  form.append('file', file);
  form.append('data', jsonPart(valuesToJson(values)));
  return form;
}

export const serverFormBackend: FormBackend = {
  name: 'pdfbox',
  async fetchFields(file: Blob): Promise<FormFieldRecord[]> {
    const form = new FormData();
    form.append('file', file);
    const reply = await apiClient.post<FormFieldRecord[]>(FORM_PATHS.fields, form, { responseType: 'json' });
    return Array.isArray(reply.data) ? reply.data : [];
  },
  async fillForm(file: Blob, values: FormValues, flatten: boolean): Promise<Blob> {
    const form = fileAndValues(file, values);
    form.append('flatten', flatten ? 'true' : 'false');
    const reply = await apiClient.post<Blob>(FORM_PATHS.fill, form, { responseType: 'blob' });
    return reply.data;
  },
};

/** The CSV or XLSX export of the values; answers the reply blob. */
export async function exportFormValues(kind: 'csv' | 'xlsx', file: Blob, values: FormValues): Promise<Blob> {
  const reply = await apiClient.post<Blob>(FORM_PATHS[kind], fileAndValues(file, values), {
    responseType: 'blob',
  });
  return reply.data;
}
