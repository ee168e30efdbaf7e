import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { replaceColorOperationConfig } from './operation';
import ReplaceColorSettings from './Settings';

export default function ReplaceColorPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="replaceColor"
      config={replaceColorOperationConfig}
      endpointName="replace-invert-pdf"
      failureText={t('replaceColor.error.failed', 'An error occurred while replacing colors in the PDF.')}
      Settings={ReplaceColorSettings}
      texts={{
        settings: t('replaceColor.options.title', 'Color Settings'),
        submit: t('replaceColor.submit', 'Apply'),
        results: t('replaceColor.results.title', 'Recolored PDF'),
      }}
    />
  );
}
