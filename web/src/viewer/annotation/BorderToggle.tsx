// The shapes' border switch: off takes the stroke to nothing, on gives it one point back.
import { Button } from '@mantine/core';
import { useTranslation } from 'react-i18next';

export function BorderToggle({ width, onChange }: { width: number; onChange: (width: number) => void }) {
  const { t } = useTranslation();
  const on = width > 0;
  return (
    <Button size="compact-xs" variant="default" aria-pressed={on} onClick={() => onChange(on ? 0 : 1)}>
      {on ? t('annotation.borderOn', 'Border: On') : t('annotation.borderOff', 'Border: Off')}
    </Button>
  );
}
