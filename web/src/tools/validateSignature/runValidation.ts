// Posting each file in turn; a failing file keeps an empty list and its error.
import { readSignatures, type FileValidation } from './signatureResults';

export interface ValidationInput {
  fileId: string;
  file: File;
}

export type PostValidation = (file: File, certFile: File | null) => Promise<unknown>;

export class ValidationCancelled extends Error {
  constructor() {
    super('Operation cancelled');
  }
}

export async function validateFiles(
  inputs: readonly ValidationInput[],
  certFile: File | null,
  post: PostValidation,
  isCancelled: () => boolean,
  failureText: (error: unknown) => Promise<string>,
): Promise<FileValidation[]> {
  const results: FileValidation[] = [];
  for (const { fileId, file } of inputs) {
    if (isCancelled()) throw new ValidationCancelled();
    const base = { fileId, fileName: file.name, fileSize: file.size, lastModified: file.lastModified };
    try {
      results.push({ ...base, signatures: readSignatures(await post(file, certFile), fileId), error: null });
    } catch (error) {
      results.push({ ...base, signatures: [], error: await failureText(error) });
    }
  }
  return results;
}
