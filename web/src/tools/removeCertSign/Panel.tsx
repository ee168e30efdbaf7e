import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { removeCertSignOperationConfig } from './operation';

export default function RemoveCertSignPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removeCertSign"
      config={removeCertSignOperationConfig}
      endpointName="remove-cert-sign"
      texts={{
        settings: t('removeCertSign.settings', 'Settings'),
        submit: t('removeCertSign.submit', 'Remove Signature'),
        results: t('removeCertSign.results', 'Unsigned PDF'),
      }}
    />
  );
}
