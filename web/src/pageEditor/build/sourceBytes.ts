import { readFileBytes } from '../../engines';
import { createSeam } from '../../frame/seams/workbenchSeams';
import { isImageStub } from '../state/sources';
import type { TarnwellFileStub } from '../../files/model/types';
import { TrackBuildError, type ReadSource } from './buildTrack';

/**
 * Turns an image into a one-page PDF at the image's own size (page format "keep").
 * The file library provides it; until it does, image pages cannot be saved.
 */
export const imageToPdfSeam = createSeam<((image: File) => Promise<Blob>) | null>(null);

export interface SourceFiles {
  stubOf: (id: string) => TarnwellFileStub | undefined;
  fileOf: (id: string) => File | undefined;
}

/** Reads each source once per build; images go through the image-to-PDF conversion. */
export function sourceReader({ stubOf, fileOf }: SourceFiles): ReadSource {
  const reads = new Map<string, Promise<ArrayBuffer | Uint8Array>>();
  const read = async (fileId: string): Promise<ArrayBuffer | Uint8Array> => {
    const file = fileOf(fileId);
    const stub = stubOf(fileId);
    if (!file) throw new TrackBuildError(`The file ${stub?.name ?? fileId} is no longer open`);
    if (stub && isImageStub(stub)) {
      const convert = imageToPdfSeam.get();
      if (!convert) throw new TrackBuildError(`${stub.name ?? fileId} cannot be turned into a PDF page here`);
      return new Uint8Array(await (await convert(file)).arrayBuffer());
    }
    return readFileBytes(file);
  };
  return (fileId) => {
    let pending = reads.get(fileId);
    if (!pending) {
      pending = read(fileId);
      reads.set(fileId, pending);
    }
    return pending;
  };
}
