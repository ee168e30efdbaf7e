import { Paper, ScrollArea, Stack, Text, TextInput, UnstyledButton } from '@mantine/core';
import { useClickOutside } from '@mantine/hooks';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { AutomationRegistry } from '../../automation/types';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import { chooserGroups, offeredTools } from './chooserTools';

interface ToolChooserProps {
  registry: AutomationRegistry;
  /** The step's tool name, or empty for a step without one. */
  currentName: string;
  hasTool: boolean;
  onChoose: (toolId: string) => void;
}

/** A step's tool: a search field over the tools an automation can use, grouped as in the picker. */
export function ToolChooser({ registry, currentName, hasTool, onChoose }: ToolChooserProps) {
  const { t } = useTranslation();
  const { getSubcategory } = useToolRegistry();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const ref = useClickOutside(() => setOpen(false));
  const groups = useMemo(() => chooserGroups(registry, search), [registry, search]);
  const anyTools = useMemo(() => offeredTools(registry).length > 0, [registry]);

  const choose = (id: string) => {
    setOpen(false);
    setSearch('');
    onChoose(id);
  };

  return (
    <div ref={ref} style={{ position: 'relative', flex: 1 }}>
      <TextInput
        size="xs"
        value={search}
        placeholder={hasTool ? currentName : t('automate.creation.tools.selectTool', 'Select a tool...')}
        aria-label={hasTool ? currentName : t('automate.creation.tools.add', 'Add a tool...')}
        onFocus={() => setOpen(true)}
        onChange={(event) => {
          setSearch(event.currentTarget.value);
          setOpen(true);
        }}
        data-testid="automation-tool-search"
      />
      {open && (
        <Paper
          withBorder
          shadow="md"
          p={4}
          style={{ position: 'absolute', zIndex: 20, left: 0, right: 0, top: '100%' }}
          data-testid="automation-tool-list"
        >
          <ScrollArea.Autosize mah={280}>
            {groups.length === 0 ? (
              <Text size="xs" c="dimmed" p="xs">
                {anyTools
                  ? t('automate.creation.tools.noneFound', 'No tools found')
                  : t('automate.creation.tools.noneAvailable', 'No tools available')}
              </Text>
            ) : (
              groups.map((group) => (
                <Stack key={group.subcategoryId} gap={0} mb={4}>
                  <Text size="xs" fw={700} c="dimmed" px="xs" pt={4}>
                    {getSubcategory(group.subcategoryId).title}
                  </Text>
                  {group.tools.map(({ id, tool }) => (
                    <UnstyledButton key={id} px="xs" py={4} onClick={() => choose(id)} data-tool-choice={id}>
                      <Text size="sm">{tool.name ?? id}</Text>
                    </UnstyledButton>
                  ))}
                </Stack>
              ))
            )}
          </ScrollArea.Autosize>
        </Paper>
      )}
    </div>
  );
}
