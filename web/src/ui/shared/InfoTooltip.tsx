import { Tooltip } from '@mantine/core';
import { Info } from 'lucide-react';
import type { ReactNode } from 'react';

export default function InfoTooltip({ label }: { label: ReactNode }) {
  return (
    <Tooltip label={label} multiline w={280} withArrow>
      <Info
        size={16}
        aria-label={typeof label === 'string' ? label : undefined}
        style={{ verticalAlign: 'middle' }}
      />
    </Tooltip>
  );
}
