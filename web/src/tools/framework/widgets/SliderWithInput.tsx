import { Group, NumberInput, Slider, Stack, Text } from '@mantine/core';

export interface SliderWithInputProps {
  label?: string;
  value: number;
  onChange: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  suffix?: string;
  disabled?: boolean;
}

/** A slider and a number field that move together; what is not a number reads as 0. */
export function SliderWithInput({
  label,
  value,
  onChange,
  min = 0,
  max = 200,
  step = 1,
  suffix = '%',
  disabled,
}: SliderWithInputProps) {
  return (
    <Stack gap={4}>
      {label && <Text size="sm">{label}</Text>}
      <Group wrap="nowrap" gap="sm">
        <Slider
          style={{ flex: 1 }}
          value={value}
          onChange={onChange}
          min={min}
          max={max}
          step={step}
          disabled={disabled}
          label={(shown) => `${shown}${suffix}`}
        />
        <NumberInput
          w={90}
          value={value}
          onChange={(next) => {
            const number = typeof next === 'number' ? next : Number.parseFloat(next);
            onChange(Number.isFinite(number) ? number : 0);
          }}
          min={min}
          max={max}
          step={step}
          suffix={suffix}
          disabled={disabled}
          aria-label={label}
        />
      </Group>
    </Stack>
  );
}
