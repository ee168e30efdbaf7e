import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { flattenOperationConfig } from './operation';
import FlattenSettings from './Settings';

export default function FlattenPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="flatten"
      config={flattenOperationConfig}
      endpointName="flatten"
      failureText={t('flatten.error.failed', 'An error occurred while flattening the PDF.')}
      Settings={FlattenSettings}
      texts={{
        settings: t('flatten.options.title', 'Settings'),
        submit: t('flatten.submit', 'Flatten'),
        results: t('flatten.results.title', 'Flattened PDF'),
      }}
    />
  );
}
