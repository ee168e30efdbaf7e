import { apiClient } from '../../server/apiClient';
import { objectToFormData } from '../framework/objectToFormData';
import { nodesFromEntries, type OutlineNode } from './outline';

/** The document's current outline, as the server reads it. */
export async function extractBookmarks(file: File): Promise<OutlineNode[]> {
  const reply = await apiClient.post<unknown>(
    '/api/v1/general/extract-bookmarks',
    objectToFormData({}, { file }),
    { suppressErrorToast: true },
  );
  const data: unknown = typeof reply.data === 'string' ? JSON.parse(reply.data) : reply.data;
  if (!Array.isArray(data)) throw new Error('The server answered no bookmark list');
  return nodesFromEntries(data);
}
