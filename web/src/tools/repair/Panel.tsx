import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { repairOperationConfig } from './operation';

export default function RepairPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="repair"
      config={repairOperationConfig}
      endpointName="repair"
      failureText={t('repair.error.failed', 'An error occurred while repairing the PDF.')}
      texts={{
        submit: t('repair.submit', 'Repair'),
        results: t('repair.results.title', 'Repaired PDF'),
      }}
    />
  );
}
