import { NumberInput, type NumberInputProps } from '@mantine/core';
import { useRef, useState } from 'react';

type TypedNumberFieldProps = Omit<
  NumberInputProps,
  'value' | 'onChange' | 'onBlur' | 'onKeyDown' | 'min' | 'max' | 'size'
> & {
  /** The selection's value as shown; undefined when mixed. */
  value: number | undefined;
  min?: number;
  max?: number;
  onValue: (value: number) => void;
};

/**
 * A number field of the inspector: what is typed applies on Enter or on leaving the
 * field, to the objects it was typed for. A click on another object selects it before
 * the field loses the focus, and a field showing (and comparing with) the selection's
 * value then dropped what was typed.
 */
export function TypedNumberField({
  value,
  min = -Infinity,
  max = Infinity,
  onValue,
  ...shown
}: TypedNumberFieldProps) {
  const [draft, setDraft] = useState<number | string | null>(null);
  // Taken at the first change: the value and the objects the typing is for.
  const typing = useRef<{ value: number | undefined; onValue: (value: number) => void } | null>(null);
  const apply = (text: string) => {
    const target = typing.current ?? { value, onValue };
    const next = Number(text);
    // Compared with the value as shown: leaving the field untouched changes nothing.
    if (text.trim() !== '' && Number.isFinite(next) && next >= min && next <= max && next !== target.value)
      target.onValue(next);
  };
  const finish = (text: string) => {
    if (typing.current) apply(text);
    typing.current = null;
    setDraft(null);
  };
  return (
    <NumberInput
      size="xs"
      {...shown}
      value={draft ?? value ?? ''}
      min={Number.isFinite(min) ? min : undefined}
      max={Number.isFinite(max) ? max : undefined}
      onChange={(next) => {
        typing.current ??= { value, onValue };
        setDraft(next);
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') finish(event.currentTarget.value);
      }}
    />
  );
}
