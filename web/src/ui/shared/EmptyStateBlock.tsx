import { Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';

export default function EmptyStateBlock({
  icon,
  title,
  children,
}: {
  icon?: ReactNode;
  title: ReactNode;
  children?: ReactNode;
}) {
  return (
    <Stack align="center" gap="xs" p="xl">
      {icon}
      <Text fw={600}>{title}</Text>
      {children && <Text c="dimmed">{children}</Text>}
    </Stack>
  );
}
