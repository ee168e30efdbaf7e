import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { unlockPDFFormsOperationConfig } from './operation';

export default function UnlockPDFFormsPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="unlockPDFForms"
      config={unlockPDFFormsOperationConfig}
      endpointName="unlock-pdf-forms"
      failureText={t('unlockPDFForms.error.failed', 'An error occurred while unlocking PDF forms.')}
      texts={{
        submit: t('unlockPDFForms.submit', 'Unlock Forms'),
        results: t('unlockPDFForms.results.title', 'Unlocked PDF'),
      }}
    />
  );
}
