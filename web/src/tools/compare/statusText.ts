import { translate } from '../../i18n/translate';
import type { CompareStatus } from './operation/resultTypes';

/** The status line: what the run is doing, with its duration once known. */
export function statusText(status: CompareStatus, durationMs: number | null): string {
  const texts: Record<CompareStatus, string> = {
    idle: '',
    extracting: translate('compare.status.extracting', 'Extracting text...'),
    analyzing: translate('compare.status.processing', 'Analyzing differences...'),
    complete: translate('compare.status.complete', 'Comparison ready'),
    cancelled: translate('operationCancelled', 'Operation cancelled'),
    error: translate('compare.status.error', 'Comparison failed'),
  };
  const text = texts[status];
  if (text === '' || durationMs === null) return text;
  return `${text} (${Math.round(durationMs)} ms)`;
}
