import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import AddPageNumbersSettings from './Settings';
import { ADD_PAGE_NUMBERS_ENDPOINT_KEY, addPageNumbersOperationConfig } from './operation';

export default function AddPageNumbersPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="addPageNumbers"
      config={addPageNumbersOperationConfig}
      endpointName={ADD_PAGE_NUMBERS_ENDPOINT_KEY}
      Settings={AddPageNumbersSettings}
      texts={{
        settings: t('addPageNumbers.settings', 'Position and format'),
        submit: t('addPageNumbers.submit', 'Add page numbers'),
        results: t('addPageNumbers.results', 'Numbered pages'),
      }}
    />
  );
}
