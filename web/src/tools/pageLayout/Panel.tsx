import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import PageLayoutSettings from './Settings';
import { PAGE_LAYOUT_ENDPOINT_KEY, pageLayoutOperationConfig } from './operation';

export default function PageLayoutPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="pageLayout"
      config={pageLayoutOperationConfig}
      endpointName={PAGE_LAYOUT_ENDPOINT_KEY}
      Settings={PageLayoutSettings}
      texts={{
        settings: t('pageLayout.settings', 'Layout'),
        submit: t('pageLayout.submit', 'Create layout'),
        results: t('pageLayout.results', 'Multi-page layout'),
      }}
    />
  );
}
