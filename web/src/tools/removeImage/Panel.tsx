import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { REMOVE_IMAGE_ENDPOINT_KEY, removeImageOperationConfig } from './operation';

export default function RemoveImagePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removeImage"
      config={removeImageOperationConfig}
      endpointName={REMOVE_IMAGE_ENDPOINT_KEY}
      texts={{
        settings: t('removeImage.settings', 'Settings'),
        submit: t('removeImage.submit', 'Remove images'),
        results: t('removeImage.results', 'Images removed'),
      }}
    />
  );
}
