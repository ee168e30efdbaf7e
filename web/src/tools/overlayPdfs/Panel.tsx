import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import OverlayPdfsSettings from './Settings';
import { OVERLAY_ENDPOINT_KEY, overlayPdfsOperationConfig } from './operation';

export default function OverlayPdfsPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="overlayPdfs"
      config={overlayPdfsOperationConfig}
      endpointName={OVERLAY_ENDPOINT_KEY}
      Settings={OverlayPdfsSettings}
      texts={{
        settings: t('overlayPdfs.settings', 'Overlay settings'),
        submit: t('overlayPdfs.submit', 'Overlay'),
        results: t('overlayPdfs.results', 'Overlaid PDF'),
      }}
    />
  );
}
