import { Button, Group, Text, Tooltip } from '@mantine/core';

export interface ButtonSelectorOption<T> {
  value: T;
  label: string;
  disabled?: boolean;
  /** Shown on a disabled option only, to say why. */
  tooltip?: string;
}

export interface ButtonSelectorProps<T> {
  label?: string;
  value: T;
  onChange: (value: T) => void;
  options: ReadonlyArray<ButtonSelectorOption<T>>;
  disabled?: boolean;
  fullWidth?: boolean;
}

/** A row of buttons of which one is chosen; hands back the option's own value, not its text. */
export function ButtonSelector<T>({
  label,
  value,
  onChange,
  options,
  disabled,
  fullWidth = true,
}: ButtonSelectorProps<T>) {
  return (
    <div>
      {label && (
        <Text size="sm" mb={4}>
          {label}
        </Text>
      )}
      <Group gap={4} grow={fullWidth} role="radiogroup" aria-label={label}>
        {options.map((option) => {
          const off = Boolean(disabled || option.disabled);
          const button = (
            <Button
              key={option.label}
              role="radio"
              aria-checked={Object.is(option.value, value)}
              variant={Object.is(option.value, value) ? 'filled' : 'default'}
              disabled={off}
              onClick={() => onChange(option.value)}
              size="sm"
            >
              {option.label}
            </Button>
          );
          return option.disabled && option.tooltip ? (
            <Tooltip key={option.label} label={option.tooltip}>
              <span style={{ display: 'flex' }}>{button}</span>
            </Tooltip>
          ) : (
            button
          );
        })}
      </Group>
    </div>
  );
}
