// Long documents are compared window by window: each pass diffs a slice of both sides,
// commits the difference up to its last unchanged token and carries the rest over, so
// memory and time stay bounded by the window instead of the documents.
import { diffSlices, type DiffToken } from './sliceDiff';

export interface WindowSettings {
  windowSize: number;
  complexityThreshold: number;
  sizeThreshold: number;
}

export interface EarlyStopSettings {
  sampleLimit: number;
  minTokens: number;
  unigramSimilarity: number;
  bigramSimilarity: number;
  processedTokenLimit: number;
  unchangedShare: number;
}

export const WORKER_WINDOW_DEFAULTS: WindowSettings = {
  windowSize: 5000,
  complexityThreshold: 25_000,
  sizeThreshold: 60_000,
};

export const TOOL_WINDOW_SETTINGS: WindowSettings = {
  windowSize: 5000,
  complexityThreshold: 120_000,
  sizeThreshold: 200_000,
};

export const EARLY_STOP_DEFAULTS: EarlyStopSettings = {
  sampleLimit: 50_000,
  minTokens: 20_000,
  unigramSimilarity: 0.005,
  bigramSimilarity: 0.003,
  processedTokenLimit: 150_000,
  unchangedShare: 0.001,
};

/** Intersection over union; 1 when both are empty. */
export function jaccard(a: ReadonlySet<string>, b: ReadonlySet<string>): number {
  if (a.size === 0 && b.size === 0) return 1;
  if (a.size === 0 || b.size === 0) return 0;
  let shared = 0;
  for (const item of a) if (b.has(item)) shared += 1;
  return shared / (a.size + b.size - shared);
}

function sample(tokens: readonly string[], limit: number) {
  const step = Math.max(1, Math.ceil(tokens.length / limit));
  const words = new Set<string>();
  const pairs = new Set<string>();
  for (let i = 0; i < tokens.length; i += step) {
    words.add(tokens[i]!);
    if (i + 1 < tokens.length) pairs.add(`${tokens[i]!}|${tokens[i + 1]!}`);
  }
  return { words, pairs };
}

/** The early look: whether two long token lists share so little that comparing them is pointless. */
export function looksTooDissimilar(
  base: readonly string[],
  comparison: readonly string[],
  settings: EarlyStopSettings = EARLY_STOP_DEFAULTS,
): boolean {
  if (base.length < settings.minTokens || comparison.length < settings.minTokens) return false;
  const a = sample(base, settings.sampleLimit);
  const b = sample(comparison, settings.sampleLimit);
  return (
    jaccard(a.words, b.words) < settings.unigramSimilarity &&
    jaccard(a.pairs, b.pairs) < settings.bigramSimilarity
  );
}

export class TooDissimilarError extends Error {
  constructor() {
    super('TOO_DISSIMILAR');
    this.name = 'TooDissimilarError';
  }
}

export interface WindowPass {
  /** The committed part of the difference. */
  chunk: DiffToken[];
  /** Sizes of the two slices that were diffed. */
  sliceSizes: [number, number];
}

interface WindowShape {
  window: number;
  largest: number;
  smallestCommit: number;
  growth: number;
}

function shapeOf(window: number): WindowShape {
  return {
    window,
    largest: Math.max(6 * window, window + 512),
    smallestCommit: Math.max(1, Math.floor(0.1 * window)),
    growth: Math.max(64, Math.floor(0.5 * window)),
  };
}

function consumed(tokens: readonly DiffToken[]): [number, number] {
  let base = 0;
  let comparison = 0;
  for (const token of tokens) {
    if (token.type !== 'added') base += 1;
    if (token.type !== 'removed') comparison += 1;
  }
  return [base, comparison];
}

/**
 * The difference of two token lists, pass by pass. Throws TooDissimilarError once enough
 * has been processed with almost nothing unchanged.
 */
export function* windowedDiff(
  base: readonly string[],
  comparison: readonly string[],
  windowSize: number,
  earlyStop: EarlyStopSettings = EARLY_STOP_DEFAULTS,
): Generator<WindowPass> {
  const firstWindow = Math.max(1, Math.floor(windowSize));
  let shape = shapeOf(firstWindow);
  let baseTaken = 0;
  let comparisonTaken = 0;
  let baseCarry: string[] = [];
  let comparisonCarry: string[] = [];
  let smallCommits = 0;
  let processed = 0;
  let unchangedCommitted = 0;

  while (
    baseTaken < base.length ||
    comparisonTaken < comparison.length ||
    baseCarry.length > 0 ||
    comparisonCarry.length > 0
  ) {
    let window = shape.window;
    let baseSlice: string[];
    let comparisonSlice: string[];
    let diff: DiffToken[];
    let baseEnd: number;
    let comparisonEnd: number;
    for (;;) {
      baseEnd = Math.min(base.length, baseTaken + Math.max(0, window - baseCarry.length));
      comparisonEnd = Math.min(
        comparison.length,
        comparisonTaken + Math.max(0, window - comparisonCarry.length),
      );
      baseSlice = baseCarry.concat(base.slice(baseTaken, baseEnd));
      comparisonSlice = comparisonCarry.concat(comparison.slice(comparisonTaken, comparisonEnd));
      diff = diffSlices(baseSlice, comparisonSlice);
      const exhausted = baseEnd >= base.length && comparisonEnd >= comparison.length;
      const canGrow =
        !diff.some((token) => token.type === 'unchanged') &&
        !exhausted &&
        baseSlice.length < shape.largest &&
        comparisonSlice.length < shape.largest &&
        window < shape.largest;
      if (!canGrow) break;
      window = Math.min(window + shape.growth, shape.largest);
    }
    const exhausted = baseEnd >= base.length && comparisonEnd >= comparison.length;
    let commitLength: number;
    if (exhausted) commitLength = diff.length;
    else {
      let lastUnchanged = -1;
      for (let k = diff.length - 1; k >= 0; k -= 1)
        if (diff[k]!.type === 'unchanged') {
          lastUnchanged = k;
          break;
        }
      commitLength = lastUnchanged >= 0 ? lastUnchanged + 1 : Math.min(diff.length, shape.smallestCommit);
    }
    const chunk = diff.slice(0, commitLength);
    const [baseUsed, comparisonUsed] = consumed(chunk);
    baseCarry = baseSlice.slice(baseUsed);
    comparisonCarry = comparisonSlice.slice(comparisonUsed);
    baseTaken = baseEnd;
    comparisonTaken = comparisonEnd;

    yield { chunk, sliceSizes: [baseSlice.length, comparisonSlice.length] };

    processed += baseUsed + comparisonUsed;
    for (const token of chunk) if (token.type === 'unchanged') unchangedCommitted += 1;
    if (
      processed >= earlyStop.processedTokenLimit &&
      unchangedCommitted / processed < earlyStop.unchangedShare
    )
      throw new TooDissimilarError();

    if (exhausted) break;
    if (chunk.length < shape.smallestCommit) {
      smallCommits += 1;
      if (smallCommits >= 3) {
        smallCommits = 0;
        const grown = Math.min(
          8 * firstWindow,
          Math.max(shape.window + shape.growth, Math.floor(1.5 * shape.window)),
        );
        shape = shapeOf(grown);
      }
    } else smallCommits = 0;
  }
}
