import { Collapse, Paper, Stack, Title, UnstyledButton } from '@mantine/core';
import { ChevronDown } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';

interface Props {
  id: string;
  title: string;
  children: ReactNode;
  /** Collapsible blocks render their content only once opened. */
  collapsible?: boolean;
  initiallyOpen?: boolean;
}

export function SettingsBlock({ id, title, children, collapsible = false, initiallyOpen = false }: Props) {
  const [open, setOpen] = useState(!collapsible || initiallyOpen);
  const [everOpened, setEverOpened] = useState(open);
  useEffect(() => {
    if (initiallyOpen) setOpen(true);
  }, [initiallyOpen]);
  useEffect(() => {
    if (open) setEverOpened(true);
  }, [open]);

  return (
    <Paper id={id} withBorder p="md" radius="md" component="section" aria-labelledby={`${id}-title`}>
      {collapsible ? (
        <UnstyledButton
          onClick={() => setOpen((value) => !value)}
          aria-expanded={open}
          style={{ display: 'flex', width: '100%', justifyContent: 'space-between', alignItems: 'center' }}
        >
          <Title order={3} size="h5" id={`${id}-title`}>
            {title}
          </Title>
          <ChevronDown size={18} style={{ transform: open ? 'rotate(180deg)' : undefined }} />
        </UnstyledButton>
      ) : (
        <Title order={3} size="h5" id={`${id}-title`} mb="sm">
          {title}
        </Title>
      )}
      {collapsible ? (
        <Collapse in={open}>
          <Stack pt="sm">{everOpened && children}</Stack>
        </Collapse>
      ) : (
        <Stack>{children}</Stack>
      )}
    </Paper>
  );
}
