import type { Change, DiffToken, SideToken, TextTotals } from '../engine/types';

export type CompareMode = 'text' | 'pixel';

export interface CompareParameters {
  baseFileId: string | null;
  comparisonFileId: string | null;
  mode: CompareMode;
  pixelDpi: number;
  pixelThreshold: number;
}

export const DEFAULT_COMPARE_PARAMETERS: CompareParameters = {
  baseFileId: null,
  comparisonFileId: null,
  mode: 'text',
  pixelDpi: 150,
  pixelThreshold: 0.1,
};

export function parametersValid(parameters: CompareParameters): boolean {
  return (
    parameters.baseFileId !== null &&
    parameters.comparisonFileId !== null &&
    parameters.baseFileId !== parameters.comparisonFileId
  );
}

export const BASE_HIGHLIGHT = '#FF3B30';
export const COMPARISON_HIGHLIGHT = '#34C759';

export interface TextSide {
  fileId: string;
  fileName: string;
  highlightColor: string;
  wordCount: number;
  pageSizes: { width: number; height: number }[];
  tokens: SideToken[];
  paragraphs: { page: number; paragraph: number; text: string }[];
}

export interface TextResult {
  mode: 'text';
  base: TextSide;
  comparison: TextSide;
  totals: TextTotals;
  tokens: DiffToken[];
  changes: Change[];
  warnings: string[];
}

export interface PixelResultPage {
  pageNumber: number;
  width: number;
  height: number;
  baseImageUrl: string | null;
  comparisonImageUrl: string | null;
  diffImageUrl: string;
  diffPixels: number;
  totalPixels: number;
  diffRatio: number;
  sizeMismatch: boolean;
  missingBase?: boolean;
  missingComparison?: boolean;
}

export interface PixelResult {
  mode: 'pixel';
  base: { fileId: string; fileName: string };
  comparison: { fileId: string; fileName: string };
  pages: PixelResultPage[];
  totals: {
    diffPixels: number;
    totalPixels: number;
    diffRatio: number;
    pagesWithChanges: number;
    durationMs: number;
    processedAt: number;
  };
  warnings: string[];
  settings: { dpi: number; threshold: number };
}

export type CompareResult = TextResult | PixelResult;

export type CompareStatus = 'idle' | 'extracting' | 'analyzing' | 'complete' | 'cancelled' | 'error';

export interface CompareState {
  parameters: CompareParameters;
  status: CompareStatus;
  durationMs: number | null;
  result: CompareResult | null;
  summaryFile: File | null;
  errorMessage: string | null;
  progress: { pageNumber: number; totalPages: number } | null;
}
