import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import RemovePagesSettings from './Settings';
import { REMOVE_PAGES_ENDPOINT_KEY, removePagesOperationConfig } from './operation';

export default function RemovePagesPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removePages"
      config={removePagesOperationConfig}
      endpointName={REMOVE_PAGES_ENDPOINT_KEY}
      Settings={RemovePagesSettings}
      texts={{
        settings: t('removePages.settings', 'Settings'),
        submit: t('removePages.submit', 'Remove pages'),
        results: t('removePages.results', 'Pages removed'),
      }}
    />
  );
}
