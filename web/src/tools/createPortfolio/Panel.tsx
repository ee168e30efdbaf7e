import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { GoToFileEditor, useFileEditorRule } from '../shared/fileEditorRule';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { CREATE_PORTFOLIO_ENDPOINT_KEY, createPortfolioOperationConfig } from './operation';
import CreatePortfolioSettings from './Settings';

export default function CreatePortfolioPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const { inViewer, goToFileEditor } = useFileEditorRule();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="createPortfolio"
      config={createPortfolioOperationConfig}
      endpointName={CREATE_PORTFOLIO_ENDPOINT_KEY}
      Settings={CreatePortfolioSettings}
      options={{ minFiles: 2, ignoreViewerScope: true }}
      disabledReason={inViewer ? 'viewerMode' : null}
      belowExecuteButton={
        inViewer ? (
          <GoToFileEditor
            message={t(
              'createPortfolio.needsFileEditor',
              'A portfolio needs 2 or more files. Head to the file editor to select them.',
            )}
            onClick={goToFileEditor}
          />
        ) : null
      }
      texts={{
        settings: t('createPortfolio.settings', 'Settings'),
        submit: t('createPortfolio.submit', 'Create portfolio'),
        results: t('createPortfolio.results', 'PDF portfolio'),
      }}
    />
  );
}
