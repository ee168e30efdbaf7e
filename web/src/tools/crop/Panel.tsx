import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import CropSettings from './Settings';
import { CROP_ENDPOINT_KEY, cropOperationConfig } from './operation';

export default function CropPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="crop"
      config={cropOperationConfig}
      endpointName={CROP_ENDPOINT_KEY}
      Settings={CropSettings}
      texts={{
        settings: t('crop.settings', 'Crop area'),
        submit: t('crop.submit', 'Crop'),
        results: t('crop.results', 'Cropped PDF'),
      }}
    />
  );
}
