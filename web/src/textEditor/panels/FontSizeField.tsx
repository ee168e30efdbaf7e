import { NumberInput } from '@mantine/core';
import { useRef, useState } from 'react';

interface FontSizeFieldProps {
  label: string;
  placeholder?: string;
  /** The size the selection has, as shown (one decimal); undefined when mixed. */
  value: number | undefined;
  onSize: (size: number) => void;
}

export const MIN_FONT_SIZE = 4;
export const MAX_FONT_SIZE = 144;

/**
 * The font size field: what is typed applies on Enter or on leaving the field, to the
 * runs it was typed for. A click on another run selects that run before the field loses
 * the focus, and the field then showed (and compared with) the new run's size, so the
 * typed size was dropped.
 */
export function FontSizeField({ label, placeholder, value, onSize }: FontSizeFieldProps) {
  const [draft, setDraft] = useState<number | string | null>(null);
  // Taken at the first change: the size and the runs the typing is for.
  const typing = useRef<{ value: number | undefined; onSize: (size: number) => void } | null>(null);
  const apply = (text: string) => {
    const target = typing.current ?? { value, onSize };
    const next = Number(text);
    // Compared with the size as shown: leaving the field untouched changes nothing.
    if (
      text.trim() !== '' &&
      Number.isFinite(next) &&
      next >= MIN_FONT_SIZE &&
      next <= MAX_FONT_SIZE &&
      next !== target.value
    )
      target.onSize(next);
  };
  const finish = (text: string) => {
    if (typing.current) apply(text);
    typing.current = null;
    setDraft(null);
  };
  return (
    <NumberInput
      size="xs"
      label={label}
      placeholder={placeholder}
      value={draft ?? value ?? ''}
      min={MIN_FONT_SIZE}
      max={MAX_FONT_SIZE}
      step={1}
      decimalScale={1}
      onChange={(next) => {
        typing.current ??= { value, onSize };
        setDraft(next);
      }}
      onBlur={(event) => finish(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') finish(event.currentTarget.value);
      }}
    />
  );
}
