import { Button, Group, SegmentedControl, Stack, Text } from '@mantine/core';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState } from '../../frame/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../frame/toolWorkflow/ToolWorkflowProvider';
import { insertPickedImage } from '../../textEditor/dialogs/insertPickedImage';
import { SelectionPanel } from '../../textEditor/panels/SelectionPanel';
import { ShortcutsHelp } from '../../textEditor/panels/shortcuts/ShortcutsHelp';
import { SpellCheckSettings } from '../../textEditor/panels/SpellCheckSettings';
import { clampScale } from '../../textEditor/stage/deviceScale';
import { editorStore, retainEditorStore } from '../../textEditor/store/storeInstance';
import { useEditorState } from '../../textEditor/store/useEditorState';
import { EditorPasswordDialog, EditorQuestionDialog } from '../../textEditor/workbench/EditorDialogs';
import { ScannedPagesNotice } from '../../textEditor/workbench/ScannedPagesNotice';
import { TextEditorWorkbench } from '../../textEditor/workbench/TextEditorWorkbench';
import { TEXT_EDITOR_TOOL_ID, useEditorFileFlow } from '../../textEditor/workbench/useEditorFileFlow';

const WORKBENCH_ID = 'custom:pdfTextEditor' as const;

const findShortcut = () =>
  typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform) ? '⌘F' : 'Ctrl+F';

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

/** The editor's panel beside the stage: view settings and the document's dialogs. */
export default function PdfTextEditorPanel() {
  const { t } = useTranslation();
  useEffect(() => retainEditorStore(), []);
  useEditorWorkbench();
  const flow = useEditorFileFlow();
  const state = useEditorState();
  const store = editorStore();
  const zoomBy = (step: number) => store.setRenderScale(clampScale(store.getState().renderScale + step));
  return (
    <Stack gap="sm" data-testid="text-editor-panel">
      <Group gap={6}>
        <Button variant="default" size="xs" onClick={flow.pickFile}>
          {t('pdfTextEditor.file.open', 'Open a PDF')}
        </Button>
        <Button
          variant={state.mode === 'addText' ? 'filled' : 'default'}
          size="xs"
          disabled={!state.hasDocument}
          onClick={() => store.setMode(state.mode === 'addText' ? 'select' : 'addText')}
        >
          {t('pdfTextEditor.panel.addText', 'Add text')}
        </Button>
        <Button
          variant={state.mode === 'addTable' ? 'filled' : 'default'}
          size="xs"
          disabled={!state.hasDocument}
          onClick={() => store.setMode(state.mode === 'addTable' ? 'select' : 'addTable')}
        >
          {t('pdfTextEditor.panel.addTable', 'Add table')}
        </Button>
        <Button
          variant="default"
          size="xs"
          disabled={!state.hasDocument}
          onClick={() => void insertPickedImage()}
        >
          {t('pdfTextEditor.panel.image', 'Image')}
        </Button>
        <Button
          variant={state.findOpen ? 'filled' : 'default'}
          size="xs"
          disabled={!state.hasDocument}
          onClick={() => store.setFindOpen(!state.findOpen)}
        >
          {t('pdfTextEditor.panel.find', 'Find ({{shortcut}})', { shortcut: findShortcut() })}
        </Button>
      </Group>
      <ScannedPagesNotice />
      <SelectionPanel />
      <SpellCheckSettings />
      <Text size="xs" fw={600}>
        {t('pdfTextEditor.panel.grouping', 'Text grouping')}
      </Text>
      <SegmentedControl
        size="xs"
        value={state.groupingMode}
        onChange={(value) => store.setGroupingMode(value === 'line' ? 'line' : 'auto')}
        data={[
          { value: 'auto', label: t('pdfTextEditor.panel.paragraphs', 'Paragraphs') },
          { value: 'line', label: t('pdfTextEditor.panel.lines', 'Lines') },
        ]}
      />
      <Text size="xs" fw={600}>
        {t('pdfTextEditor.panel.zoom', 'Zoom')}
      </Text>
      <Group gap={6}>
        <Button variant="default" size="compact-xs" onClick={() => zoomBy(-0.1)}>
          {t('pdfTextEditor.panel.zoomOut', 'Zoom out')}
        </Button>
        <Button variant="default" size="compact-xs" onClick={() => zoomBy(0.1)}>
          {t('pdfTextEditor.panel.zoomIn', 'Zoom in')}
        </Button>
      </Group>
      <Text size="xs" c="dimmed">{`${Math.round(state.renderScale * 100)} %`}</Text>
      <ShortcutsHelp />
      <EditorQuestionDialog />
      <EditorPasswordDialog onSubmit={flow.submitPassword} onCancel={flow.cancelPassword} />
    </Stack>
  );
}
