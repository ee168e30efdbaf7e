// One pixel comparison: pages handed out to a few lanes, each lane rendering both sides
// of a page onto one white canvas size, comparing them and encoding the three images.
import pixelmatch from 'pixelmatch';

import type { PixelCompareRequest, PixelPage, PixelTotals, PixelWorkerReply } from './pixelTypes';

export interface RenderTarget {
  width: number;
  height: number;
  offsetX: number;
  offsetY: number;
}

export interface PixelDocument {
  pageCount: number;
  /** The page's size at the run's scale, rounded. */
  pageSize(pageNumber: number): Promise<{ width: number; height: number }>;
  /** The page drawn centred on a white canvas of the target's size, as RGBA bytes. */
  render(pageNumber: number, target: RenderTarget): Promise<Uint8ClampedArray>;
  destroy(): Promise<void>;
}

export interface PixelServices {
  open(bytes: ArrayBuffer, scale: number): Promise<PixelDocument>;
  /** Encodes RGBA bytes as an image; throws the canvas message when no canvas is available. */
  encode(pixels: Uint8ClampedArray, width: number, height: number): Promise<Blob>;
  processorCount: number;
}

export class PixelRunStopped extends Error {
  constructor() {
    super('stopped');
  }
}

export function renderScale(dpi: number): number {
  return Math.max(0.5, dpi / 72);
}

export function laneCount(requested: number | undefined, processorCount: number, pageCount: number): number {
  const fallback = Math.max(2, Math.min(8, (processorCount || 4) - 1));
  return Math.max(1, Math.min(requested ?? fallback, pageCount));
}

function whitePage(width: number, height: number): Uint8ClampedArray {
  return new Uint8ClampedArray(width * height * 4).fill(255);
}

async function comparePage(
  pageNumber: number,
  base: PixelDocument,
  comparison: PixelDocument,
  payload: PixelCompareRequest['payload'],
  services: PixelServices,
  stopped: () => boolean,
): Promise<PixelPage> {
  const hasBase = pageNumber <= base.pageCount;
  const hasComparison = pageNumber <= comparison.pageCount;
  const baseSize = hasBase ? await base.pageSize(pageNumber) : null;
  const comparisonSize = hasComparison ? await comparison.pageSize(pageNumber) : null;
  const width = Math.max(1, baseSize?.width ?? 0, comparisonSize?.width ?? 0);
  const height = Math.max(1, baseSize?.height ?? 0, comparisonSize?.height ?? 0);
  const target = (size: { width: number; height: number }): RenderTarget => ({
    width,
    height,
    offsetX: Math.floor((width - size.width) / 2),
    offsetY: Math.floor((height - size.height) / 2),
  });
  const basePixels = baseSize ? await base.render(pageNumber, target(baseSize)) : whitePage(width, height);
  if (stopped()) throw new PixelRunStopped();
  const comparisonPixels = comparisonSize
    ? await comparison.render(pageNumber, target(comparisonSize))
    : whitePage(width, height);
  if (stopped()) throw new PixelRunStopped();
  const diff = new Uint8ClampedArray(width * height * 4);
  const diffPixels = pixelmatch(basePixels, comparisonPixels, diff, width, height, {
    threshold: payload.threshold,
    includeAA: true,
    alpha: 0.3,
    diffColor: payload.diffColor,
    diffColorAlt: payload.diffColorAlt,
  });
  const [baseImage, comparisonImage, diffImage] = await Promise.all([
    hasBase ? services.encode(basePixels, width, height) : null,
    hasComparison ? services.encode(comparisonPixels, width, height) : null,
    services.encode(diff, width, height),
  ]);
  const totalPixels = width * height;
  return {
    pageNumber,
    width,
    height,
    baseImage,
    comparisonImage,
    diffImage: diffImage!,
    diffPixels,
    totalPixels,
    diffRatio: diffPixels / totalPixels,
    sizeMismatch:
      baseSize !== null &&
      comparisonSize !== null &&
      (baseSize.width !== comparisonSize.width || baseSize.height !== comparisonSize.height),
    ...(hasBase ? {} : { missingBase: true }),
    ...(hasComparison ? {} : { missingComparison: true }),
  };
}

function fill(template: string, values: Record<string, number>): string {
  return template.replace(/\{\{(\w+)\}\}/g, (whole, key: string) =>
    key in values ? String(values[key]) : whole,
  );
}

/** Runs one comparison, sending progress, pages and the outcome; a stop ends it quietly. */
export async function runPixelCompare(
  payload: PixelCompareRequest['payload'],
  services: PixelServices,
  send: (reply: PixelWorkerReply) => void,
  stopped: () => boolean,
): Promise<void> {
  const scale = renderScale(payload.dpi);
  const opened: PixelDocument[] = [];
  try {
    const [base, comparison] = await Promise.all([
      services.open(payload.baseFile, scale).then((document) => (opened.push(document), document)),
      services.open(payload.comparisonFile, scale).then((document) => (opened.push(document), document)),
    ]);
    if (stopped()) throw new PixelRunStopped();
    const warnings: string[] = [];
    if (base.pageCount === 0 || comparison.pageCount === 0) {
      send({ type: 'error', message: payload.warnings.noPages });
      return;
    }
    if (base.pageCount !== comparison.pageCount)
      warnings.push(
        fill(payload.warnings.pageCountMismatch, { base: base.pageCount, comparison: comparison.pageCount }),
      );
    const totalPages = Math.max(base.pageCount, comparison.pageCount);
    const totals: PixelTotals = { diffPixels: 0, totalPixels: 0, diffRatio: 0, pagesWithChanges: 0 };
    let next = 1;
    // A failed lane ends the others too: the documents go away with the run.
    let failed = false;
    const halted = () => failed || stopped();
    const lane = async () => {
      while (next <= totalPages) {
        if (halted()) throw new PixelRunStopped();
        const pageNumber = next;
        next += 1;
        send({ type: 'progress', pageNumber, totalPages });
        const page = await comparePage(pageNumber, base, comparison, payload, services, halted).catch(
          (error: unknown) => {
            failed = true;
            throw error;
          },
        );
        if (halted()) throw new PixelRunStopped();
        totals.diffPixels += page.diffPixels;
        totals.totalPixels += page.totalPixels;
        if (page.diffPixels > 0) totals.pagesWithChanges += 1;
        send({ type: 'page', page });
      }
    };
    const lanes = laneCount(payload.concurrency, services.processorCount, totalPages);
    const outcomes = await Promise.allSettled(Array.from({ length: lanes }, lane));
    const failure = outcomes.find(
      (outcome): outcome is PromiseRejectedResult =>
        outcome.status === 'rejected' && !(outcome.reason instanceof PixelRunStopped),
    );
    if (failure) throw failure.reason;
    if (stopped()) throw new PixelRunStopped();
    totals.diffRatio = totals.totalPixels > 0 ? totals.diffPixels / totals.totalPixels : 0;
    send({ type: 'success', totals, warnings });
  } catch (error) {
    if (stopped()) {
      send({ type: 'cancelled' });
      return;
    }
    send({ type: 'error', message: error instanceof Error && error.message ? error.message : String(error) });
  } finally {
    await Promise.all(opened.map((document) => document.destroy().catch(() => undefined)));
  }
}
