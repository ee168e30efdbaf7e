import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import BookletImpositionSettings from './Settings';
import { BOOKLET_ENDPOINT_KEY, bookletImpositionOperationConfig } from './operation';

export default function BookletImpositionPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="bookletImposition"
      config={bookletImpositionOperationConfig}
      endpointName={BOOKLET_ENDPOINT_KEY}
      Settings={BookletImpositionSettings}
      texts={{
        settings: t('bookletImposition.settings', 'Booklet settings'),
        submit: t('bookletImposition.submit', 'Create booklet'),
        results: t('bookletImposition.results', 'Booklet'),
      }}
    />
  );
}
