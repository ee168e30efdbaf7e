import { ActionIcon, Button, Popover, SimpleGrid, Text, Tooltip } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { ICON_CHOICES, iconForKey, iconLabel } from './automationIcons';

/** The icon of an automation, chosen from a grid of four columns. */
export function IconPicker({ value, onChange }: { value: string; onChange: (key: string) => void }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const Current = iconForKey(value);
  return (
    <div>
      <Text size="sm" fw={500} mb={4}>
        {t('automate.creation.icon.label', 'Icon')}
      </Text>
      <Popover opened={open} onChange={setOpen} position="bottom-start" withinPortal>
        <Popover.Target>
          <Button
            variant="default"
            onClick={() => setOpen((shown) => !shown)}
            aria-label={t('automate.creation.icon.label', 'Icon')}
          >
            <Current size={18} />
          </Button>
        </Popover.Target>
        <Popover.Dropdown>
          <SimpleGrid cols={4} spacing={4}>
            {ICON_CHOICES.map((choice) => (
              <Tooltip key={choice.key} label={iconLabel(choice)}>
                <ActionIcon
                  variant={choice.key === value ? 'filled' : 'subtle'}
                  aria-label={iconLabel(choice)}
                  onClick={() => {
                    onChange(choice.key);
                    setOpen(false);
                  }}
                >
                  <choice.icon size={18} />
                </ActionIcon>
              </Tooltip>
            ))}
          </SimpleGrid>
        </Popover.Dropdown>
      </Popover>
    </div>
  );
}
