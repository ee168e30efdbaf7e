import { ActionIcon, Group, Menu, Stack, Text, Tooltip, UnstyledButton } from '@mantine/core';
import { EllipsisVertical, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export interface EntryMenuItem {
  label: string;
  onClick: () => void;
  testId: string;
  color?: string;
}

interface AutomationEntryProps {
  title: string;
  description?: string;
  icon: LucideIcon;
  /** The tool names of the chain's steps. */
  chain: readonly string[];
  onClick: () => void;
  menu: readonly EntryMenuItem[];
  testId: string;
}

/** One automation in the list: a click runs it, its menu offers the rest. */
export function AutomationEntry({
  title,
  description,
  icon: Icon,
  chain,
  onClick,
  menu,
  testId,
}: AutomationEntryProps) {
  const { t } = useTranslation();
  const menuTitle = title || chain.join(' → ');
  const hasTip = Boolean(description) || chain.length > 0;
  const button = (
    <UnstyledButton onClick={onClick} style={{ flex: 1, minWidth: 0 }} data-testid={`${testId}-open`}>
      <Group gap="sm" wrap="nowrap">
        <Icon size={18} aria-hidden />
        <Text size="sm" truncate>
          {title}
        </Text>
      </Group>
    </UnstyledButton>
  );
  return (
    <Group gap="xs" wrap="nowrap" px="xs" py={6} data-testid={testId} data-name={title}>
      {hasTip ? (
        <Tooltip
          openDelay={500}
          multiline
          w={260}
          withArrow
          position="right"
          label={
            <Stack gap={4}>
              {description && <Text size="xs">{description}</Text>}
              {chain.length > 0 && (
                <Text size="xs" fw={600}>
                  {chain.join(' → ')}
                </Text>
              )}
            </Stack>
          }
        >
          {button}
        </Tooltip>
      ) : (
        button
      )}
      {menu.length > 0 && (
        <Menu position="bottom-end" withinPortal>
          <Menu.Target>
            <ActionIcon
              variant="subtle"
              color="gray"
              aria-label={t('automate.menu.open', 'Open menu for {{title}}', { title: menuTitle })}
              data-testid={`${testId}-menu`}
            >
              <EllipsisVertical size={16} />
            </ActionIcon>
          </Menu.Target>
          <Menu.Dropdown>
            {menu.map((item) => (
              <Menu.Item
                key={item.testId}
                color={item.color}
                onClick={item.onClick}
                data-testid={item.testId}
              >
                {item.label}
              </Menu.Item>
            ))}
          </Menu.Dropdown>
        </Menu>
      )}
    </Group>
  );
}
