import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import ReorganizePagesSettings from './Settings';
import { REARRANGE_ENDPOINT_KEY, reorganizePagesOperationConfig } from './operation';

export default function ReorganizePagesPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="reorganizePages"
      config={reorganizePagesOperationConfig}
      endpointName={REARRANGE_ENDPOINT_KEY}
      Settings={ReorganizePagesSettings}
      texts={{
        settings: t('reorganizePages.settings', 'Settings'),
        submit: t('reorganizePages.submit', 'Reorganize'),
        results: t('reorganizePages.results', 'Reorganized pages'),
      }}
    />
  );
}
