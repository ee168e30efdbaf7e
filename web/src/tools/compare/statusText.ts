import { translate } from '../../i18n/translate';
import type { CompareStatus } from './operation/resultTypes';

/** The status line: what the run is doing. Its duration is not shown: a figure in
 * milliseconds says nothing to the reader of a comparison. */
export function statusText(status: CompareStatus): string {
  const texts: Record<CompareStatus, string> = {
    idle: '',
    extracting: translate('compare.status.extracting', 'Extracting text...'),
    analyzing: translate('compare.status.processing', 'Analyzing differences...'),
    complete: translate('compare.status.complete', 'Comparison ready'),
    cancelled: translate('operationCancelled', 'Operation cancelled'),
    error: translate('compare.status.error', 'Comparison failed'),
  };
  return texts[status];
}
