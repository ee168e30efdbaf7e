import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import RemoveBlanksSettings from './Settings';
import { REMOVE_BLANKS_ENDPOINT_KEY, removeBlanksOperationConfig } from './operation';

export default function RemoveBlanksPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removeBlanks"
      config={removeBlanksOperationConfig}
      endpointName={REMOVE_BLANKS_ENDPOINT_KEY}
      Settings={RemoveBlanksSettings}
      texts={{
        settings: t('removeBlanks.settings', 'Settings'),
        submit: t('removeBlanks.submit', 'Remove blank pages'),
        results: t('removeBlanks.results', 'Blank pages removed'),
      }}
    />
  );
}
