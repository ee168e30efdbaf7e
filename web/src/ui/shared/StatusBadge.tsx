import { Badge } from '@mantine/core';
import type { ReactNode } from 'react';

const COLOR = { neutral: 'gray', success: 'green', warning: 'orange', error: 'red' } as const;

export default function StatusBadge({
  status = 'neutral',
  children,
}: {
  status?: keyof typeof COLOR;
  children: ReactNode;
}) {
  return (
    <Badge color={COLOR[status]} variant="light">
      {children}
    </Badge>
  );
}
