import { apiClient } from '../../server/apiClient';
import { objectToFormData } from '../framework/objectToFormData';

/** The script file made from a document: the input's name without extension (else "extracted") and ".js". */
export function scriptFileName(inputName: string): string {
  const dot = inputName.lastIndexOf('.');
  const base = (dot > 0 ? inputName.slice(0, dot) : inputName).trim();
  return `${base || 'extracted'}.js`;
}

/** The document's scripts as text, and as the file offered for download. */
export async function extractJavaScript(file: File): Promise<{ text: string; output: File }> {
  const reply = await apiClient.post<string>(
    '/api/v1/misc/show-javascript',
    objectToFormData({}, { fileInput: file }),
    { responseType: 'text' },
  );
  const text = typeof reply.data === 'string' ? reply.data : String(reply.data ?? '');
  return { text, output: new File([text], scriptFileName(file.name), { type: 'application/javascript' }) };
}
