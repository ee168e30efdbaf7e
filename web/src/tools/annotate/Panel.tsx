import { useTranslation } from 'react-i18next';

import { createToolFlow } from '../framework/createToolFlow';
import { INITIAL_TOOL_STATE } from '../framework/useToolState';
import { AnnotateTools } from './AnnotateTools';

const NO_RUN = { ...INITIAL_TOOL_STATE, clearError: () => undefined };

/** Annotate works on the viewer's pages: no files step, no run; saving makes the new version. */
export default function AnnotatePanel() {
  const { t } = useTranslation();
  return createToolFlow({
    files: { selectedFiles: [], isVisible: false },
    steps: [{ title: t('annotation.tools', 'Annotation tools'), content: <AnnotateTools /> }],
    review: { isVisible: false, operation: NO_RUN },
  });
}
