import { Group, Stack, Text, UnstyledButton } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useNavigationState } from '../../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../../services/toolWorkflow/ToolWorkflowProvider';
import type { ToolId } from '../../../services/toolRegistry/toolIds';
import { useToolRegistry } from '../../../services/toolRegistry/toolRegistryContext';
import { useRecommendations } from '../recommendationStore';
import { suggestedTools } from '../recommendations';

/** "Edit your new file(s)": up to four tools to go on with. */
export function SuggestedTools() {
  const { t } = useTranslation();
  const { selectedTool } = useNavigationState();
  const { getToolById, isToolAvailable } = useToolRegistry();
  const { handleToolSelect } = useToolWorkflowActions();
  const recommendations = useRecommendations(selectedTool);
  const chosen = suggestedTools(selectedTool, recommendations, (id) => {
    const entry = getToolById(id);
    return {
      exists: entry !== null,
      reachable:
        entry !== null &&
        (entry.component !== null || Boolean(entry.link) || id === 'read' || id === 'multiTool'),
      available: entry !== null && isToolAvailable(id as ToolId),
    };
  });
  if (chosen.length === 0) return null;
  return (
    <Stack gap={4} data-testid="suggested-tools">
      <Text size="sm" fw={600}>
        {t('editYourNewFiles', 'Edit your new file(s)')}
      </Text>
      {chosen.map((id) => {
        const entry = getToolById(id)!;
        return (
          <UnstyledButton
            key={id}
            data-suggested-tool={id}
            onClick={() =>
              entry.link ? window.open(entry.link, '_blank', 'noopener') : handleToolSelect(id)
            }
          >
            <Group gap="xs" wrap="nowrap">
              {entry.icon}
              <Text size="sm">{entry.name}</Text>
            </Group>
          </UnstyledButton>
        );
      })}
    </Stack>
  );
}
