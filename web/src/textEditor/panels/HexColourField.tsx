import { ColorInput } from '@mantine/core';
import { useRef, useState } from 'react';

import { colourHex, parseHex } from './styleValues';

type Rgb = { r: number; g: number; b: number };

interface HexColourFieldProps {
  label: string;
  /** The colour the selection has, "#rrggbb", or '' when none or mixed. */
  value: string;
  placeholder?: string;
  onColour: (colour: Rgb) => void;
}

/**
 * A colour field that can be typed into: what is typed stays in the field until Enter or
 * leaving it applies it, while a colour picked from the swatch panel applies at once. A
 * field showing only the selection's colour threw every typed character away.
 */
export function HexColourField({ label, value, placeholder, onColour }: HexColourFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  // What the typing is for, taken at its first key: a click on another run ends the typing
  // (the field loses the focus) after that run is already selected, and the colour typed
  // belongs to the runs it was typed for.
  const typing = useRef<{ value: string; onColour: (colour: Rgb) => void } | null>(null);
  const apply = (text: string | null) => {
    const target = typing.current ?? { value, onColour };
    const colour = text === null ? null : parseHex(text);
    if (colour && colourHex(colour) !== target.value.toLowerCase()) target.onColour(colour);
  };
  return (
    <ColorInput
      size="xs"
      label={label}
      placeholder={placeholder}
      value={draft ?? value}
      onChange={setDraft}
      onChangeEnd={(picked) => {
        // Typed text is applied whole, on Enter or on leaving: "#ff0" on the way to
        // "#ff0000" is no colour the user chose.
        if (!typing.current) apply(picked);
      }}
      onKeyDown={(event) => {
        typing.current ??= { value, onColour };
        if (event.key !== 'Enter') return;
        apply(event.currentTarget.value);
        typing.current = null;
      }}
      onBlur={(event) => {
        if (typing.current) apply(event.currentTarget.value);
        typing.current = null;
        setDraft(null);
      }}
    />
  );
}
