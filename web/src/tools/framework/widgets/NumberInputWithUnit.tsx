import { Group, NumberInput, Text } from '@mantine/core';
import { useEffect, useState } from 'react';

export interface NumberInputWithUnitProps {
  label?: string;
  value: number;
  onChange: (value: number) => void;
  unit: string;
  min?: number;
  max?: number;
  step?: number;
  disabled?: boolean;
  placeholder?: string;
}

/** A number field with its unit beside it; the value is handed on when the field loses focus. */
export function NumberInputWithUnit({
  label,
  value,
  onChange,
  unit,
  min,
  max,
  step,
  disabled,
  placeholder,
}: NumberInputWithUnitProps) {
  const [draft, setDraft] = useState<string | number>(value);
  useEffect(() => setDraft(value), [value]);
  const commit = () => {
    const number = typeof draft === 'number' ? draft : Number.parseFloat(draft);
    if (Number.isFinite(number) && number !== value) onChange(number);
    else setDraft(value);
  };
  return (
    <NumberInput
      label={label}
      value={draft}
      onChange={setDraft}
      onBlur={commit}
      min={min}
      max={max}
      step={step}
      disabled={disabled}
      placeholder={placeholder}
      rightSection={
        <Group pr="xs">
          <Text size="sm" c="dimmed">
            {unit}
          </Text>
        </Group>
      }
      rightSectionWidth={Math.max(32, unit.length * 9 + 16)}
    />
  );
}
