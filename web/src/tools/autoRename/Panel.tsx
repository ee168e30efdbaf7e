import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { autoRenameOperationConfig } from './operation';
import AutoRenameSettings from './Settings';

export default function AutoRenamePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="autoRename"
      config={autoRenameOperationConfig}
      endpointName="auto-rename"
      failureText={t('autoRename.error.failed', 'An error occurred while auto-renaming the PDF.')}
      Settings={AutoRenameSettings}
      texts={{
        settings: t('autoRename.options.title', 'Settings'),
        submit: t('autoRename.submit', 'Auto Rename'),
        results: t('autoRename.results.title', 'Renamed PDF'),
      }}
    />
  );
}
