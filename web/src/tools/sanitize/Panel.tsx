import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { sanitizeOperationConfig } from './operation';
import SanitizeSettings from './Settings';

export default function SanitizePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="sanitize"
      config={sanitizeOperationConfig}
      endpointName="sanitize-pdf"
      failureText={t('sanitize.error.failed', 'An error occurred while sanitizing the PDF.')}
      Settings={SanitizeSettings}
      texts={{
        settings: t('sanitize.options.title', 'Sanitization Options'),
        submit: t('sanitize.submit', 'Sanitize'),
        results: t('sanitize.results.title', 'Sanitized PDF'),
      }}
    />
  );
}
