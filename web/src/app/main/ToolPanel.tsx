import { Button, Stack, Text, UnstyledButton } from '@mantine/core';
import { ArrowLeft } from 'lucide-react';
import { Suspense } from 'react';
import { useTranslation } from 'react-i18next';

import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import type { ToolRegistryEntry } from '../../services/toolRegistry/types';
import { LoadingView } from '../../ui/LoadingView';
import { useNavigationState } from '../../services/navigation/NavigationProvider';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { toolPanelSlot } from '../../services/workbench/workbenchViews';

/** A plain list of the shown tools, until the picker takes the panel over. */
function ToolList() {
  const { toolRegistry, isToolAvailable } = useToolRegistry();
  const { handleToolSelect } = useToolWorkflowActions();
  const entries = Object.entries(toolRegistry) as Array<[ToolId, ToolRegistryEntry]>;
  return (
    <Stack gap={2} p="xs">
      {entries
        .filter(([, entry]) => !entry.hiddenFromToolList)
        .map(([id, entry]) => (
          <UnstyledButton
            key={id}
            className="vq-tool-list-item"
            disabled={!isToolAvailable(id) && id !== 'read' && id !== 'multiTool'}
            onClick={() => handleToolSelect(id)}
          >
            {entry.name}
          </UnstyledButton>
        ))}
    </Stack>
  );
}

function SelectedToolPanel({ id, entry }: { id: ToolId; entry: ToolRegistryEntry }) {
  const { t } = useTranslation();
  const { handleBackToTools, setPreviewFile } = useToolWorkflowActions();
  const Panel = entry.component;
  return (
    <Stack gap="xs" p="xs" data-tool={id}>
      <Button
        variant="subtle"
        size="compact-sm"
        leftSection={<ArrowLeft size={16} />}
        onClick={handleBackToTools}
      >
        {t('toolPanel.backToTools', 'All tools')}
      </Button>
      <Text fw={600}>{entry.name}</Text>
      {Panel && (
        <Suspense fallback={<LoadingView />}>
          <Panel onPreviewFile={(file) => setPreviewFile(file instanceof File ? file : null)} />
        </Suspense>
      )}
    </Stack>
  );
}

/** The tool panel: the picker's when registered, else the chosen tool's settings or a list. */
export function ToolPanel() {
  const { t } = useTranslation();
  const Registered = toolPanelSlot.use();
  const { selectedTool } = useNavigationState();
  const { leftPanelView } = useToolWorkflowState();
  const { getSelectedTool } = useToolRegistry();
  const entry = getSelectedTool(selectedTool);

  return (
    <aside className="vq-tool-panel" data-tour="tool-panel" aria-label={t('toolPanel.label', 'Tools')}>
      {Registered ? (
        <Registered />
      ) : selectedTool && entry && leftPanelView === 'toolContent' ? (
        <SelectedToolPanel id={selectedTool} entry={entry} />
      ) : (
        <ToolList />
      )}
    </aside>
  );
}
