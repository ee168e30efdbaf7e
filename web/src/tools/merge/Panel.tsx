import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { GoToFileEditor, useFileEditorRule } from '../shared/fileEditorRule';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { MERGE_ENDPOINT_KEY, mergeOperationConfig } from './operation';
import MergeSettings from './Settings';
import { SortFilesStep } from './SortFilesStep';

export default function MergePanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const { inViewer, goToFileEditor } = useFileEditorRule();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="merge"
      config={mergeOperationConfig}
      endpointName={MERGE_ENDPOINT_KEY}
      Settings={MergeSettings}
      options={{ minFiles: 2, ignoreViewerScope: true }}
      leadingSteps={({ collapsed, onCollapsedClick }) => [
        {
          title: t('merge.sortFiles', 'Sort Files'),
          isCollapsed: collapsed,
          onCollapsedClick,
          content: <SortFilesStep />,
        },
      ]}
      disabledReason={inViewer ? 'viewerMode' : null}
      belowExecuteButton={
        inViewer ? (
          <GoToFileEditor
            message={t(
              'merge.needsFileEditor',
              'Merge needs 2 or more files. Head to the file editor to select them.',
            )}
            onClick={goToFileEditor}
          />
        ) : null
      }
      texts={{
        settings: t('merge.settings', 'Settings'),
        submit: t('merge.submit', 'Merge'),
        results: t('merge.results', 'Merged PDF'),
      }}
    />
  );
}
