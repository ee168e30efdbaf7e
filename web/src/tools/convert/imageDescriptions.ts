import { apiClient } from '../../server/apiClient';
import { objectToFormData } from '../framework/objectToFormData';

/** An image the server found without a description; `page` counts from 1 when given. */
export interface UndescribedImage {
  id: string;
  page: number | null;
}

function imageOf(entry: unknown): UndescribedImage | null {
  if (typeof entry === 'string' || typeof entry === 'number') {
    const id = String(entry).trim();
    return id === '' ? null : { id, page: null };
  }
  if (typeof entry !== 'object' || entry === null) return null;
  const { id, page } = entry as { id?: unknown; page?: unknown };
  if (typeof id !== 'string' && typeof id !== 'number') return null;
  const text = String(id).trim();
  if (text === '') return null;
  return { id: text, page: typeof page === 'number' && Number.isFinite(page) ? page : null };
}

/** Reads the report's list of images needing a description; a reply without one is a failure. */
export function undescribedImages(reply: unknown): UndescribedImage[] {
  const data: unknown = typeof reply === 'string' ? JSON.parse(reply) : reply;
  const listed = (data as { figuresNeedingDescription?: unknown } | null)?.figuresNeedingDescription;
  if (!Array.isArray(listed)) throw new Error('The report lists no images');
  const seen = new Set<string>();
  return listed.flatMap((entry) => {
    const image = imageOf(entry);
    if (!image || seen.has(image.id)) return [];
    seen.add(image.id);
    return [image];
  });
}

/** Asks the server which images of `file` need a description under the PDF/UA `profile`. */
export async function findUndescribedImages(file: File, profile: string): Promise<UndescribedImage[]> {
  const reply = await apiClient.post<unknown>(
    '/api/v1/security/accessibility-report',
    objectToFormData({ profile }, { fileInput: file }),
    { suppressErrorToast: true },
  );
  return undescribedImages(reply.data);
}
