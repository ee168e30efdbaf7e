import { Input, SegmentedControl } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { normalisedAngle } from './parameters';

const ANGLES = [0, 90, 180, 270];

/** Rotate as an automation step: one of the four quarter turns. */
export default function RotateAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { t } = useTranslation();
  const angle = normalisedAngle(Number(parameters.angle) || 0);
  return (
    <Input.Wrapper label={t('rotate.automation.angle', 'Select Rotation Angle (Clockwise)')}>
      <SegmentedControl
        fullWidth
        disabled={disabled}
        value={String(angle)}
        onChange={(value) => onParameterChange('angle', Number(value))}
        data={ANGLES.map((value) => ({ value: String(value), label: `${value}°` }))}
      />
    </Input.Wrapper>
  );
}
