// Adding one bookmark: sent to the server with the whole tree when the tree is pages of
// this document only and was read whole, else appended locally so nothing else changes.
import { appendBookmark } from './appendBookmark';
import { onlyLocalPages, toRequestTree, type Bookmark } from './bookmarkTree';

export const BOOKMARK_ENDPOINT = '/api/v1/general/edit-table-of-contents';

export interface AddBookmarkRequest {
  title: string;
  pageNumber: number;
  existing: readonly Bookmark[];
  /** False when the outline was read only in part: the whole of it cannot be sent back. */
  complete: boolean;
  file: File;
}

export interface AddBookmarkDeps {
  post(url: string, form: FormData): Promise<Uint8Array>;
  readBytes(file: File): Promise<Uint8Array>;
}

export class BookmarkTitleRequired extends Error {}

/** Appending in the page failed (an encrypted file, say); the cause is for the log, not the user. */
export class BookmarkNotWritten extends Error {}

export async function addBookmark(request: AddBookmarkRequest, deps: AddBookmarkDeps): Promise<Uint8Array> {
  const title = request.title.trim();
  if (!title) throw new BookmarkTitleRequired('Bookmark title is required');
  if (!request.complete || !onlyLocalPages(request.existing)) {
    try {
      return await appendBookmark(await deps.readBytes(request.file), title, request.pageNumber);
    } catch (cause) {
      throw new BookmarkNotWritten('Failed to save bookmark', { cause });
    }
  }
  const tree = [...toRequestTree(request.existing), { title, pageNumber: request.pageNumber, children: [] }];
  const form = new FormData();
  form.append('fileInput', request.file);
  form.append('replaceExisting', 'true');
  form.append('bookmarkData', JSON.stringify(tree));
  return deps.post(BOOKMARK_ENDPOINT, form);
}
