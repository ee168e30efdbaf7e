import { Group, NumberInput, Slider, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { AdjustContrastParameters } from './operation';

type Key = keyof AdjustContrastParameters;

function PercentSlider(props: {
  label: string;
  value: number;
  disabled?: boolean;
  onChange: (value: number) => void;
}) {
  return (
    <Stack gap={2}>
      <Text size="sm">{props.label}</Text>
      <Group gap="sm" wrap="nowrap">
        <Slider
          style={{ flex: 1 }}
          min={0}
          max={200}
          step={1}
          value={props.value}
          disabled={props.disabled}
          onChange={props.onChange}
          aria-label={props.label}
        />
        <NumberInput
          w={80}
          size="xs"
          min={0}
          max={200}
          suffix="%"
          value={props.value}
          disabled={props.disabled}
          onChange={(value) => {
            const number = typeof value === 'number' ? value : Number.parseFloat(value);
            props.onChange(Number.isFinite(number) ? number : 0);
          }}
        />
      </Group>
    </Stack>
  );
}

/** The six sliders; `group` limits them to the basic or the colour ones (the panel shows two steps). */
export default function AdjustContrastSettings({
  parameters,
  onParameterChange,
  disabled,
  group,
}: ToolSettingsProps<AdjustContrastParameters> & { group?: 'basic' | 'colors' }) {
  const { t } = useTranslation();
  const slider = (key: Key, label: string) => (
    <PercentSlider
      key={key}
      label={label}
      value={parameters[key]}
      disabled={disabled}
      onChange={(value) => onParameterChange(key, value)}
    />
  );
  const basic = [
    slider('contrast', t('adjustContrast.contrast', 'Contrast')),
    slider('brightness', t('adjustContrast.brightness', 'Brightness')),
    slider('saturation', t('adjustContrast.saturation', 'Saturation')),
  ];
  const colors = [
    slider('red', t('adjustContrast.red', 'Red')),
    slider('green', t('adjustContrast.green', 'Green')),
    slider('blue', t('adjustContrast.blue', 'Blue')),
  ];
  return (
    <Stack gap="sm">
      {group !== 'colors' ? basic : null}
      {group !== 'basic' ? colors : null}
    </Stack>
  );
}
