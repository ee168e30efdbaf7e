import type { TarnwellFileStub } from '../../files/model/types';
import { normaliseRotation } from './pages';
import type { SyncSource } from './types';

const IMAGE_EXTENSIONS = new Set(['png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp']);

export type SourceKind = 'pdf' | 'image' | 'pending' | 'encrypted' | 'unsupported';

function extensionOf(name: string | undefined): string {
  const dot = name?.lastIndexOf('.') ?? -1;
  return dot >= 0 ? name!.slice(dot + 1).toLowerCase() : '';
}

export function isPdfStub(stub: TarnwellFileStub): boolean {
  return stub.type === 'application/pdf' || extensionOf(stub.name) === 'pdf';
}

export function isImageStub(stub: TarnwellFileStub): boolean {
  return IMAGE_EXTENSIONS.has(extensionOf(stub.name)) || (stub.type ?? '').startsWith('image/');
}

/** The content key of a file: "{size}:{lastModified}". */
export function contentKeyOfStub(stub: TarnwellFileStub): string {
  return `${stub.size ?? 0}:${stub.lastModified ?? 0}`;
}

/**
 * What a workbench file is to the page editor. An encrypted PDF has no page list
 * until it is unlocked, so it is locked rather than an empty track.
 */
export function sourceKindOf(stub: TarnwellFileStub): SourceKind {
  if (isPdfStub(stub)) {
    const processed = stub.processedFile;
    if (processed?.isEncrypted) return 'encrypted';
    if (!processed || processed.pages.length === 0 || processed.pages.length < (processed.totalPages ?? 0)) {
      return 'pending';
    }
    return 'pdf';
  }
  return isImageStub(stub) ? 'image' : 'unsupported';
}

/** The sources the editor's sync takes from the workbench files, in order. */
export function syncSourcesOf(stubs: readonly TarnwellFileStub[]): SyncSource[] {
  const sources: SyncSource[] = [];
  for (const stub of stubs) {
    const kind = sourceKindOf(stub);
    const base = { fileId: stub.id, name: stub.name ?? stub.id, contentKey: contentKeyOfStub(stub) };
    if (kind === 'pending') sources.push({ status: 'pending', fileId: stub.id });
    else if (kind === 'image') {
      sources.push({ status: 'ready', ...base, pages: [{ rotation: 0, width: 0, height: 0 }] });
    } else if (kind === 'pdf') {
      // The file model keeps page sizes as displayed already (turn applied).
      const pages = stub.processedFile!.pages.map((page) => ({
        rotation: normaliseRotation(page.rotation ?? 0),
        width: page.width ?? 0,
        height: page.height ?? 0,
      }));
      sources.push({ status: 'ready', ...base, pages });
    }
  }
  return sources;
}
