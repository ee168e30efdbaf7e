import { isAxiosError } from '../../server/httpErrors';

import { zipArchiveService } from '../../files/archives';
import { apiClient } from '../../server/apiClient';
import { objectToFormData } from '../framework/objectToFormData';
import type { ListedAttachment, PendingChanges } from './attachmentRows';

const MISC = '/api/v1/misc';
const quiet = { responseType: 'blob' as const };

function absentEndpoint(error: unknown): boolean {
  const status = isAxiosError(error) ? error.response?.status : undefined;
  return status === 404 || status === 501;
}

/** `probing`: a call older servers lack; its 404 leads to the fallback, not to an error notice. */
async function postForBlob(path: string, form: FormData, probing = false): Promise<Blob> {
  const reply = await apiClient.post<Blob>(`${MISC}/${path}`, form, {
    ...quiet,
    suppressErrorToast: probing,
  });
  return reply.data;
}

export async function listAttachments(file: File): Promise<ListedAttachment[]> {
  const reply = await apiClient.post<unknown>(
    `${MISC}/list-attachments`,
    objectToFormData({}, { fileInput: file }),
  );
  return Array.isArray(reply.data) ? (reply.data as ListedAttachment[]) : [];
}

function asPdf(blob: Blob, like: File): File {
  return new File([blob], like.name, { type: like.type || 'application/pdf', lastModified: Date.now() });
}

/**
 * Saves every staged change in one pass; a server without the batch call gets
 * the same result step by step: renames, then deletions, then additions, each
 * on the previous step's document.
 */
export async function saveAttachmentChanges(
  file: File,
  changes: PendingChanges,
  convertToPdfA3b: boolean,
): Promise<File> {
  const a3b = convertToPdfA3b ? { convertToPdfA3b: 'true' } : {};
  try {
    const form = objectToFormData(
      { opsJson: JSON.stringify({ renames: changes.renames, deletions: changes.deletions }), ...a3b },
      { fileInput: file, attachments: changes.additions },
    );
    return asPdf(await postForBlob('batch-process-attachments', form, true), file);
  } catch (error) {
    if (!absentEndpoint(error)) throw error;
  }
  let current = file;
  for (const rename of changes.renames) {
    const form = objectToFormData(
      { attachmentName: rename.oldName, newName: rename.newName },
      { fileInput: current },
    );
    current = asPdf(await postForBlob('rename-attachment', form), file);
  }
  for (const name of changes.deletions) {
    const form = objectToFormData({ attachmentName: name }, { fileInput: current });
    current = asPdf(await postForBlob('delete-attachment', form), file);
  }
  if (changes.additions.length > 0) {
    const form = objectToFormData(a3b, { fileInput: current, attachments: changes.additions });
    current = asPdf(await postForBlob('add-attachments', form), file);
  }
  return current;
}

export function attachmentsZipName(inputName: string): string {
  const dot = inputName.lastIndexOf('.');
  return `${dot > 0 ? inputName.slice(0, dot) : inputName}_attachments.zip`;
}

export async function extractAllAttachments(file: File): Promise<File> {
  const blob = await postForBlob('extract-attachments', objectToFormData({}, { fileInput: file }));
  return new File([blob], attachmentsZipName(file.name), { type: 'application/zip' });
}

function normalisedPath(path: string): string {
  let decoded = path;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    // Not percent-encoded after all: compare it as it stands.
  }
  return decoded.replace(/\\/g, '/').replace(/^\/+/, '').toLowerCase();
}

/** The ZIP entry that holds an attachment: the same path, else the same normalised path or last segment. */
export function matchArchiveEntry(entryNames: readonly string[], attachmentName: string): string | null {
  const exact = entryNames.find((entry) => entry === attachmentName);
  if (exact !== undefined) return exact;
  const wanted = normalisedPath(attachmentName);
  const wantedLast = wanted.split('/').pop();
  return (
    entryNames.find((entry) => {
      const normal = normalisedPath(entry);
      return normal === wanted || normal.split('/').pop() === wantedLast;
    }) ?? null
  );
}

/**
 * A name from the document made fit to stand as a download name: its last path
 * segment without control characters, "attachment" when nothing is left.
 */
export function safeAttachmentName(name: string): string {
  // Whatever follows a NUL is not part of the name (a C reader stops there), and must not
  // become its extension: "innocent.txt\0.desktop" is innocent.txt.
  const whole = name.split('\u0000', 1)[0] ?? '';
  // eslint-disable-next-line no-control-regex
  const last = (whole.split(/[\\/]/).pop() ?? '').replace(/[\u0000-\u001f\u007f-\u009f]/g, '').trim();
  return last === '' || last === '.' || last === '..' ? 'attachment' : last;
}

export async function extractOneAttachment(file: File, attachmentName: string): Promise<File> {
  const safeName = safeAttachmentName(attachmentName);
  try {
    const form = objectToFormData({ attachmentName }, { fileInput: file });
    const blob = await postForBlob('extract-single-attachment', form, true);
    return new File([blob], safeName, { type: blob.type || 'application/octet-stream' });
  } catch (error) {
    if (!absentEndpoint(error)) throw error;
  }
  const archive = await extractAllAttachments(file);
  const extracted = await zipArchiveService.extractAllFiles(archive);
  const entry = matchArchiveEntry(
    extracted.extractedFiles.map((entryFile) => entryFile.name),
    attachmentName,
  );
  const found = extracted.extractedFiles.find((entryFile) => entryFile.name === entry);
  if (!found) throw new Error(`Attachment file '${attachmentName}' not found in archive.`);
  return new File([found], safeName, { type: found.type });
}
