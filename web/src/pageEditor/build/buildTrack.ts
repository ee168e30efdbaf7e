import {
  closePdfiumDocument,
  createEmptyDocument,
  createPage,
  importPagesByIndex,
  movePages,
  openPdfiumDocument,
  pageCount,
  runPdfiumTask,
  savePdfiumDocument,
  setPageRotation,
  type PdfiumDocument,
} from '../../engines';
import type { EditorPage } from '../state/types';
import { withDocumentParts } from './documentParts';
import { isIdentityOrder, planTrack } from './trackPlan';

/** A track that cannot be built; the message names what is missing. */
export class TrackBuildError extends Error {
  override name = 'TrackBuildError';
}

/** The PDF bytes of a source file (an image already turned into a one-page PDF). */
export type ReadSource = (fileId: string) => Promise<ArrayBuffer | Uint8Array>;

/** Builds the pages of a track into a new PDF with PDFium. */
export async function buildTrackPdf(
  pages: readonly EditorPage[],
  readSource: ReadSource,
): Promise<Uint8Array> {
  const plan = planTrack(pages);
  const sources = await Promise.all(plan.imports.map(({ fileId }) => readSource(fileId)));
  const built = await runPdfiumTask((engine) => {
    const output = createEmptyDocument(engine);
    const opened: PdfiumDocument[] = [];
    try {
      plan.imports.forEach(({ fileId, pageNumbers }, index) => {
        const source = openPdfiumDocument(engine, sources[index]!);
        opened.push(source);
        const count = pageCount(source);
        const missing = pageNumbers.find((number) => number < 1 || number > count);
        if (missing !== undefined) {
          throw new TrackBuildError(
            `Page ${missing} is no longer in its file (${fileId} has ${count} pages)`,
          );
        }
        const at = pageCount(output);
        const indices = pageNumbers.map((number) => number - 1);
        if (!importPagesByIndex(output, source, indices, at)) {
          throw new TrackBuildError(`Pages ${pageNumbers.join(', ')} of ${fileId} could not be imported`);
        }
      });
      for (const blank of plan.blanks) {
        if (!createPage(output, pageCount(output), blank.width, blank.height)) {
          throw new TrackBuildError('A blank page could not be created');
        }
      }
      if (!isIdentityOrder(plan.order)) {
        if (!movePages(output, plan.order, 0))
          throw new TrackBuildError('The pages could not be put in order');
      }
      plan.quarterTurns.forEach((turns, index) => {
        if (!setPageRotation(output, index, turns)) {
          throw new TrackBuildError(`Page ${index + 1} could not be turned`);
        }
      });
      return savePdfiumDocument(output);
    } finally {
      for (const document of opened) closePdfiumDocument(document);
      closePdfiumDocument(output);
    }
  });
  // The document around the pages comes from the track's first file, the one it continues.
  const first = plan.imports[0];
  if (!first) return built;
  const sourcePageOf = pages.map((page) =>
    page.kind !== 'blank' && page.sourceFileId === first.fileId ? (page.sourcePageNumber ?? 0) - 1 : null,
  );
  return withDocumentParts(asBytes(sources[0]!), built, sourcePageOf);
}

const asBytes = (source: ArrayBuffer | Uint8Array) =>
  source instanceof Uint8Array ? source : new Uint8Array(source);
