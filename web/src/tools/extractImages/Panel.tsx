import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import ExtractImagesSettings from './Settings';
import { EXTRACT_IMAGES_ENDPOINT_KEY, extractImagesOperationConfig } from './operation';

export default function ExtractImagesPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="extractImages"
      config={extractImagesOperationConfig}
      endpointName={EXTRACT_IMAGES_ENDPOINT_KEY}
      Settings={ExtractImagesSettings}
      texts={{
        settings: t('extractImages.settings', 'Settings'),
        submit: t('extractImages.submit', 'Extract images'),
        results: t('extractImages.results', 'Extracted images'),
      }}
    />
  );
}
