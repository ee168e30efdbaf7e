// The workbench bar's viewer buttons drawn over the pages, where the frame shows no bar of its own.
import { ActionIcon, Group, Paper, Tooltip } from '@mantine/core';

import { useWorkbenchBar } from '../../services/workbench/WorkbenchBarProvider';
import { useAnnotationControls } from './useAnnotationControls';
import { useViewerBarButtons } from './useViewerBarButtons';

export function ViewerBar() {
  useViewerBarButtons();
  useAnnotationControls();
  // Every viewer button on the bar, also those other viewer parts register (Read Aloud).
  const { actions, buttons: registered } = useWorkbenchBar();
  const buttons = registered.filter((button) => button.id.startsWith('viewer-'));
  return (
    <Paper className="vq-viewer-bar" shadow="sm" radius="md" p={4} withBorder>
      <Group gap={2} wrap="nowrap">
        {buttons.map((button) => (
          <Tooltip key={button.id} label={button.label} withArrow>
            <ActionIcon
              variant={button.active ? 'filled' : 'subtle'}
              aria-label={button.label}
              aria-pressed={button.active ?? false}
              disabled={button.disabled || !actions[button.id]}
              onClick={actions[button.id]}
            >
              {button.icon}
            </ActionIcon>
          </Tooltip>
        ))}
      </Group>
    </Paper>
  );
}
