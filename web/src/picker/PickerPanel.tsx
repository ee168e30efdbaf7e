import './picker.css';

import { ActionIcon, Group, Text, TextInput, Tooltip } from '@mantine/core';
import { useMediaQuery } from '@mantine/hooks';
import { Search, X } from 'lucide-react';
import { Suspense } from 'react';
import { useTranslation } from 'react-i18next';

import { NARROW_QUERY } from '../services/workbench/narrowQuery';
import { useNavigationState } from '../services/navigation/NavigationProvider';
import { useToolWorkflowActions, useToolWorkflowState } from '../services/toolWorkflow/ToolWorkflowProvider';
import { openSuperSearch } from '../search/superSearchEvents';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistryEntry } from '../services/toolRegistry/types';
import { FullscreenGrid } from './FullscreenGrid';
import { ToolPicker } from './ToolPicker';
import { withViewTransition } from './viewTransition';

function SelectedTool({ id, tool }: { id: ToolId; tool: ToolRegistryEntry }) {
  const { t } = useTranslation();
  const { handleBackToTools } = useToolWorkflowActions();
  const Panel = tool.component;
  return (
    <div className="vq-picker-panel" data-tool={id}>
      <Group className="vq-picker-header" gap="xs" wrap="nowrap">
        <span className="vq-tool-icon" aria-hidden>
          {tool.icon}
        </span>
        <Text fw={600} className="vq-picker-title" component="h2">
          {tool.name}
        </Text>
        <Tooltip label={t('toolPanel.backToAllTools', 'Back to all tools')}>
          <ActionIcon
            variant="subtle"
            aria-label={t('toolPanel.backToAllTools', 'Back to all tools')}
            onClick={() => withViewTransition(handleBackToTools)}
          >
            <X size={18} />
          </ActionIcon>
        </Tooltip>
      </Group>
      <div className="vq-picker-tool-body">
        {Panel ? (
          <Suspense
            fallback={
              <Text c="dimmed" p="md">
                {t('toolPanel.loadingTool', 'Loading {{toolName}}...', { toolName: tool.name })}
              </Text>
            }
          >
            <Panel />
          </Suspense>
        ) : (
          <Text c="dimmed" p="md">
            {t('toolPanel.placeholder', 'Choose a tool to get started')}
          </Text>
        )}
      </div>
    </div>
  );
}

function PickerHeader() {
  const { t } = useTranslation();
  const narrow = useMediaQuery(NARROW_QUERY, false, { getInitialValueInEffect: false });
  const { searchQuery } = useToolWorkflowState();
  const { setSearchQuery } = useToolWorkflowActions();
  if (narrow) {
    return (
      <div className="vq-picker-header">
        <TextInput
          w="100%"
          leftSection={<Search size={16} />}
          placeholder={t('toolPicker.searchPlaceholder', 'Search tools...')}
          aria-label={t('toolPicker.searchPlaceholder', 'Search tools...')}
          value={searchQuery}
          onChange={(event) => setSearchQuery(event.currentTarget.value)}
        />
      </div>
    );
  }
  return (
    <Group className="vq-picker-header" justify="space-between" wrap="nowrap">
      <Text fw={700} size="sm" component="h2">
        {t('toolPanel.toolsHeader', 'PDF Tools')}
      </Text>
      <ActionIcon
        variant="subtle"
        aria-label={t('toolPanel.searchTools', 'Search tools')}
        onClick={() => openSuperSearch(['tools'])}
      >
        <Search size={18} />
      </ActionIcon>
    </Group>
  );
}

/** The tool panel: the picker, or the chosen tool's header and settings. */
export function PickerPanel() {
  const { selectedTool } = useNavigationState();
  const { leftPanelView, searchQuery, toolPanelMode, readerMode } = useToolWorkflowState();
  const narrow = useMediaQuery(NARROW_QUERY, false, { getInitialValueInEffect: false });
  const { getSelectedTool } = useToolRegistry();
  const entry = getSelectedTool(selectedTool);

  if (selectedTool && entry && leftPanelView === 'toolContent') {
    return <SelectedTool id={selectedTool} tool={entry} />;
  }
  return (
    <div className="vq-picker-panel">
      <PickerHeader />
      <ToolPicker query={searchQuery} />
      {toolPanelMode === 'fullscreen' && !readerMode && !narrow && <FullscreenGrid />}
    </div>
  );
}
