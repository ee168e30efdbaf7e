import { ActionIcon, Group, Text, Tooltip } from '@mantine/core';
import { RotateCcw, RotateCw, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { normalisedAngle } from './parameters';

interface RotateSettingsProps {
  angle: number;
  onRotateClockwise: () => void;
  onRotateAnticlockwise: () => void;
  disabled?: boolean;
}

function TurnButton(props: { label: string; icon: LucideIcon; onClick: () => void; disabled?: boolean }) {
  const Icon = props.icon;
  return (
    <Tooltip label={props.label}>
      <ActionIcon
        size="xl"
        variant="light"
        aria-label={props.label}
        onClick={props.onClick}
        disabled={props.disabled}
      >
        <Icon />
      </ActionIcon>
    </Tooltip>
  );
}

/** The two quarter-turn buttons and the angle they add up to. */
export function RotateSettings({
  angle,
  onRotateClockwise,
  onRotateAnticlockwise,
  disabled,
}: RotateSettingsProps) {
  const { t } = useTranslation();
  return (
    <Group justify="center" gap="lg">
      <TurnButton
        label={t('rotate.rotateAnticlockwise', 'Rotate Anticlockwise')}
        icon={RotateCcw}
        onClick={onRotateAnticlockwise}
        disabled={disabled}
      />
      <Text fw={600} data-testid="rotate-angle">
        {normalisedAngle(angle)}°
      </Text>
      <TurnButton
        label={t('rotate.rotateClockwise', 'Rotate Clockwise')}
        icon={RotateCw}
        onClick={onRotateClockwise}
        disabled={disabled}
      />
    </Group>
  );
}
