// The results as the JSON download: each file with what the page knew about it.
import { classifySignature, fileStatus, FILE_STATUS_ENGLISH, LABEL_ENGLISH } from './classify';
import type { FileValidation } from './signatureResults';

export interface FileExtras {
  thumbnail?: string | null;
  createdLabel?: string;
}

export function validationJson(
  results: readonly FileValidation[],
  extras: (file: FileValidation) => FileExtras,
  generatedAt: Date,
): string {
  const files = results.map((file) => ({
    ...file,
    signatures: file.signatures.map((signature) => {
      const judged = classifySignature(signature);
      return {
        ...signature,
        status: LABEL_ENGLISH[judged.label].long,
        problems: judged.problems,
        notes: judged.notes,
      };
    }),
    thumbnail: extras(file).thumbnail ?? null,
    fileSize: file.fileSize,
    lastModified: file.lastModified,
    createdLabel: extras(file).createdLabel ?? '',
    generatedAt: generatedAt.toISOString(),
    status: FILE_STATUS_ENGLISH[fileStatus(file)],
  }));
  return JSON.stringify(files, null, 2);
}
