import { readFileBytes } from '../../engines';
import { isImageStub } from '../state/sources';
import type { TarnwellFileStub } from '../../files/model/types';
import { TrackBuildError, type ReadSource } from './buildTrack';

/** An image page is saved at the image's own size (page format "keep"). */
async function imageAsPdf(image: File): Promise<Uint8Array> {
  const { convertImageToPdf } = await import('../../phone/imageToPdf');
  const pdf = await convertImageToPdf(image, { format: 'keep' });
  return new Uint8Array(await pdf.arrayBuffer());
}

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
      try {
        return await imageAsPdf(file);
      } catch (error) {
        throw new TrackBuildError(error instanceof Error ? error.message : String(error));
      }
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
