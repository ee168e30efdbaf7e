// The keys that tell the viewer whether a newly shown file is the same document, a new
// version of it, or something else.
import type { TarnwellFileStub } from '../../files/model';
import { isPdfTypeOrName } from '../../lib/mimeTypes';

export interface ShownFile {
  file: File;
  stub?: TarnwellFileStub;
}

/** Same root: a new version of the same document (view state carries over). */
export function rootKeyOf({ file, stub }: ShownFile): string {
  if (stub) return stub.originalFileId ?? stub.id;
  return `preview-${file.name}-${file.size}-${file.lastModified}`;
}

/** Changes whenever the bytes do; also the key under which the engine holds the document. */
export function contentKeyOf({ file, stub }: ShownFile): string {
  if (stub?.quickKey) return `${stub.id}|${stub.quickKey}`;
  if (stub) return `${stub.id}|${file.name}-${file.size}-${file.lastModified}`;
  return `${file.name}-${file.size}`;
}

/** The name export and the engine use: the file's name, else the URL's last segment, else "document.pdf". */
export function documentNameOf(explicit: string | undefined, file: File | null, url?: string): string {
  if (explicit) return explicit;
  if (file?.name) return file.name;
  if (url) {
    const segment = url.split(/[?#]/u)[0]!.split('/').filter(Boolean).pop();
    if (segment) return decodeURIComponent(segment);
  }
  return 'document.pdf';
}

export function isPdfFile(file: File): boolean {
  return isPdfTypeOrName(file);
}
