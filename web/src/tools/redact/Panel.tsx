import { useTranslation } from 'react-i18next';

import { createToolFlow } from '../framework/createToolFlow';
import { INITIAL_TOOL_STATE } from '../framework/useToolState';
import { ManualRedaction } from './ManualRedaction';

const NO_RUN = { ...INITIAL_TOOL_STATE, clearError: () => undefined };

/** Redact's panel: manual marks on the viewer's pages, saved as a new version. */
export default function RedactPanel() {
  const { t } = useTranslation();
  return createToolFlow({
    files: { selectedFiles: [], isVisible: false },
    steps: [{ title: t('redact.manual.step', 'Manual redaction'), content: <ManualRedaction /> }],
    review: { isVisible: false, operation: NO_RUN },
  });
}
