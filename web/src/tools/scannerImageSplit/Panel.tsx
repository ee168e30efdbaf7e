import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import ScannerImageSplitSettings from './Settings';
import { SCANNER_IMAGE_SPLIT_ENDPOINT_KEY, scannerImageSplitOperationConfig } from './operation';

export default function ScannerImageSplitPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="scannerImageSplit"
      config={scannerImageSplitOperationConfig}
      endpointName={SCANNER_IMAGE_SPLIT_ENDPOINT_KEY}
      Settings={ScannerImageSplitSettings}
      texts={{
        settings: t('scannerImageSplit.settings', 'Settings'),
        submit: t('scannerImageSplit.submit', 'Detect and split photos'),
        results: t('scannerImageSplit.results', 'Extracted photos'),
      }}
    />
  );
}
