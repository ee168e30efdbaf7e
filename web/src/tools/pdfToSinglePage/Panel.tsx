import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { PDF_TO_SINGLE_PAGE_ENDPOINT_KEY, pdfToSinglePageOperationConfig } from './operation';

export default function PdfToSinglePagePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="pdfToSinglePage"
      config={pdfToSinglePageOperationConfig}
      endpointName={PDF_TO_SINGLE_PAGE_ENDPOINT_KEY}
      texts={{
        settings: t('pdfToSinglePage.settings', 'Settings'),
        submit: t('pdfToSinglePage.submit', 'Convert to single page'),
        results: t('pdfToSinglePage.results', 'Single page PDF'),
      }}
    />
  );
}
