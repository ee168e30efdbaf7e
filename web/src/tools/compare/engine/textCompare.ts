// What the text worker does with one "compare" message, kept apart from the worker so
// it can be driven directly.
import type { DiffToken } from './sliceDiff';
import {
  EARLY_STOP_DEFAULTS,
  looksTooDissimilar,
  TooDissimilarError,
  WORKER_WINDOW_DEFAULTS,
  windowedDiff,
  type EarlyStopSettings,
  type WindowSettings,
} from './windowedDiff';

export interface CompareWarnings {
  emptyTextMessage?: string;
  tooLargeMessage?: string;
  complexMessage?: string;
  tooDissimilarMessage?: string;
}

export interface CompareRequest {
  type: 'compare';
  payload: {
    baseTokens: string[];
    comparisonTokens: string[];
    warnings: CompareWarnings;
    settings?: Partial<WindowSettings> & { earlyStop?: Partial<EarlyStopSettings> };
  };
}

export type TextWorkerReply =
  | { type: 'warning'; message: string }
  | { type: 'chunk'; tokens: DiffToken[] }
  | {
      type: 'success';
      stats: { baseWordCount: number; comparisonWordCount: number; durationMs: number; largestSlice: number };
    }
  | { type: 'error'; message: string; code?: 'EMPTY_TEXT' | 'TOO_DISSIMILAR' };

const EMPTY_TEXT = 'One or both texts are empty.';
const TOO_DISSIMILAR = 'These documents appear highly dissimilar. Comparison was stopped to save time.';

export function runTextCompare(
  request: CompareRequest['payload'],
  send: (reply: TextWorkerReply) => void,
  now: () => number = () => performance.now(),
): void {
  const started = now();
  const { baseTokens, comparisonTokens, warnings } = request;
  const settings = { ...WORKER_WINDOW_DEFAULTS, ...request.settings };
  const earlyStop = { ...EARLY_STOP_DEFAULTS, ...request.settings?.earlyStop };
  const tooDissimilar = () =>
    send({ type: 'error', code: 'TOO_DISSIMILAR', message: warnings.tooDissimilarMessage ?? TOO_DISSIMILAR });

  if (baseTokens.length === 0 || comparisonTokens.length === 0) {
    send({ type: 'error', code: 'EMPTY_TEXT', message: warnings.emptyTextMessage ?? EMPTY_TEXT });
    return;
  }
  const longest = Math.max(baseTokens.length, comparisonTokens.length);
  if (longest > settings.sizeThreshold && warnings.tooLargeMessage)
    send({ type: 'warning', message: warnings.tooLargeMessage });
  if (longest > settings.complexityThreshold && warnings.complexMessage)
    send({ type: 'warning', message: warnings.complexMessage });

  if (looksTooDissimilar(baseTokens, comparisonTokens, earlyStop)) {
    tooDissimilar();
    return;
  }
  let largestSlice = 0;
  try {
    for (const pass of windowedDiff(baseTokens, comparisonTokens, settings.windowSize, earlyStop)) {
      largestSlice = Math.max(largestSlice, ...pass.sliceSizes);
      if (pass.chunk.length > 0) send({ type: 'chunk', tokens: pass.chunk });
    }
  } catch (error) {
    if (error instanceof TooDissimilarError) {
      tooDissimilar();
      return;
    }
    throw error;
  }
  send({
    type: 'success',
    stats: {
      baseWordCount: baseTokens.length,
      comparisonWordCount: comparisonTokens.length,
      durationMs: now() - started,
      largestSlice,
    },
  });
}
