import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { removeAnnotationsOperationConfig } from './operation';

export default function RemoveAnnotationsPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="removeAnnotations"
      config={removeAnnotationsOperationConfig}
      endpointName={''}
      texts={{
        settings: t('removeAnnotations.settings', 'Settings'),
        submit: t('removeAnnotations.submit', 'Remove annotations'),
        results: t('removeAnnotations.results', 'Annotations removed'),
      }}
    />
  );
}
