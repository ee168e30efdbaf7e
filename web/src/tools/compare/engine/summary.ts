import type { Change } from './types';

export interface SummaryInput {
  processedAt: number;
  base: { name: string; totalWords: number };
  comparison: { name: string; totalWords: number };
  totals: { added: number; removed: number; unchanged: number; durationMs: number };
  changes: readonly Change[];
  warnings: readonly string[];
}

export function summaryFileName(processedAt: number): string {
  return `compare-summary-${new Date(processedAt).toISOString().replace(/[:.]/g, '-')}.json`;
}

export function summaryText(input: SummaryInput): string {
  const body = {
    generatedAt: new Date(input.processedAt).toISOString(),
    base: input.base,
    comparison: input.comparison,
    totals: input.totals,
    changes: input.changes.map((change) => ({ base: change.base, comparison: change.comparison })),
    warnings: input.warnings,
  };
  return JSON.stringify(body, null, 2);
}

/** The downloadable summary of a text comparison. */
export function summaryFile(input: SummaryInput): File {
  return new File([summaryText(input)], summaryFileName(input.processedAt), {
    type: 'application/json',
    lastModified: input.processedAt,
  });
}
