import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import ScalePagesSettings from './Settings';
import { SCALE_PAGES_ENDPOINT_KEY, scalePagesOperationConfig } from './operation';

export default function ScalePagesPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="scalePages"
      config={scalePagesOperationConfig}
      endpointName={SCALE_PAGES_ENDPOINT_KEY}
      Settings={ScalePagesSettings}
      texts={{
        settings: t('scalePages.settings', 'Settings'),
        submit: t('scalePages.submit', 'Adjust page size'),
        results: t('scalePages.results', 'Adjusted pages'),
      }}
    />
  );
}
