import { NumberInput, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { setRunsOutline } from '../commands/objectActions';
import type { RunSnapshot } from '../model/snapshot';
import type { Colour } from '../model/types';
import { dispatchCommand } from './dispatchCommand';
import { HexColourField } from './HexColourField';
import { colourHex, shared } from './styleValues';

/** Glyph outline colour and width of the selected runs. */
export function OutlineControl({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const width = shared(runs, (run) => String(run.strokeWidth ?? 0))?.strokeWidth ?? 0;
  const stroke = shared(runs, (run) => (run.stroke ? colourHex(run.stroke) : ''))?.stroke;
  const apply = (colour: Omit<Colour, 'a'> | null, next: number) =>
    dispatchCommand(setRunsOutline(runs, colour, next));
  const commitWidth = (value: string) => {
    const next = Number(value);
    if (value.trim() === '' || !Number.isFinite(next) || next < 0 || next > 12 || next === width) return;
    apply(next > 0 ? (stroke ?? { r: 0, g: 0, b: 0 }) : null, next);
  };
  return (
    <Stack gap={4}>
      <HexColourField
        label={t('pdfTextEditor.outline.colour', 'Outline colour')}
        value={stroke ? colourHex(stroke) : ''}
        // A colour chosen with no width would draw nothing.
        onColour={(colour) => apply(colour, width > 0 ? width : 0.5)}
      />
      <NumberInput
        size="xs"
        label={t('pdfTextEditor.outline.width', 'Outline width (0 = none)')}
        min={0}
        max={12}
        step={0.25}
        decimalScale={2}
        value={width}
        onBlur={(event) => commitWidth(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') commitWidth(event.currentTarget.value);
        }}
      />
    </Stack>
  );
}
