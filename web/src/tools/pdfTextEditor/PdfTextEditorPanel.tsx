import { Button, Group, Stack, Text } from '@mantine/core';
import { memo, useDeferredValue, useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useCompactLayout } from '../../textEditor/panels/compact/useCompactLayout';
import { Inspector } from '../../textEditor/panels/Inspector';
import { ShortcutsHelp } from '../../textEditor/panels/shortcuts/ShortcutsHelp';
import { retainEditorStore } from '../../textEditor/store/storeInstance';
import { useEditorFields } from '../../textEditor/store/useEditorState';
import { EditorPasswordDialog, EditorQuestionDialog } from '../../textEditor/workbench/EditorDialogs';
import { TextEditorWorkbench } from '../../textEditor/workbench/TextEditorWorkbench';
import { TEXT_EDITOR_TOOL_ID, useEditorFileFlow } from '../../textEditor/workbench/useEditorFileFlow';

const WORKBENCH_ID = 'custom:pdfTextEditor' as const;

/** Shows the editor's workbench while the tool is open, and switches to it once. */
function useEditorWorkbench() {
  const { t } = useTranslation();
  const { registerCustomWorkbenchView, unregisterCustomWorkbenchView } = useToolWorkflowActions();
  const nav = useNavigationActions();
  const { workbench, selectedTool } = useNavigationState();
  useEffect(() => {
    registerCustomWorkbenchView({
      id: TEXT_EDITOR_TOOL_ID,
      workbenchId: WORKBENCH_ID,
      label: t('pdfTextEditor.workbench', 'Editor'),
      component: TextEditorWorkbench,
      data: { kind: 'pdfTextEditor' },
    });
    return () => unregisterCustomWorkbenchView(TEXT_EDITOR_TOOL_ID);
  }, [registerCustomWorkbenchView, unregisterCustomWorkbenchView, t]);
  useEffect(() => {
    if (selectedTool === TEXT_EDITOR_TOOL_ID && workbench !== WORKBENCH_ID) nav.setWorkbench(WORKBENCH_ID);
    // Only when the tool becomes the selected one: the user may leave the workbench afterwards.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selectedTool]);
}

// The panel is drawn again whenever the workspace, the navigation or the file being opened
// changes; what it holds follows the editor's store itself and stays as it is.
const PanelInspector = memo(Inspector);
const PanelHelp = memo(ShortcutsHelp);
const PanelQuestion = memo(EditorQuestionDialog);
const PanelPassword = memo(EditorPasswordDialog);

/**
 * The inspector, drawn at a lower priority once a document has arrived: the document's
 * stage and first page come first, the inspector's tabs right after.
 */
function DeferredInspector() {
  const { hasDocument } = useEditorFields('hasDocument');
  const shown = useDeferredValue(hasDocument);
  return shown || !hasDocument ? <PanelInspector /> : null;
}

/** The editor's panel beside the stage: view settings and the document's dialogs. */
export default function PdfTextEditorPanel() {
  const { t } = useTranslation();
  useEffect(() => retainEditorStore(), []);
  useEditorWorkbench();
  const flow = useEditorFileFlow();
  const compact = useCompactLayout();
  const { hasDocument } = useEditorFields('hasDocument');
  return (
    <Stack gap="sm" data-testid="text-editor-panel">
      {/* With a document open, another is opened from the file bar's switcher or the Files panel. */}
      {!hasDocument && (
        <Group gap={6}>
          <Button variant="default" size="xs" onClick={flow.pickFile}>
            {t('pdfTextEditor.file.open', 'Open a PDF')}
          </Button>
        </Group>
      )}
      {compact ? (
        <Text size="sm" c="dimmed">
          {t(
            'pdfTextEditor.compact.panel',
            'Editing happens in the Workspace view. Tap text on the page to change it.',
          )}
        </Text>
      ) : (
        <DeferredInspector />
      )}
      <PanelHelp />
      <PanelQuestion />
      <PanelPassword onSubmit={flow.submitPassword} onCancel={flow.cancelPassword} />
    </Stack>
  );
}
