import { Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { setRunsOutline } from '../commands/objectActions';
import type { RunSnapshot } from '../model/snapshot';
import type { Colour } from '../model/types';
import { dispatchCommand } from './dispatchCommand';
import { HexColourField } from './HexColourField';
import { TypedNumberField } from './TypedNumberField';
import { colourHex, shared } from './styleValues';

/** Glyph outline colour and width of the selected runs. */
export function OutlineControl({ runs }: { runs: RunSnapshot[] }) {
  const { t } = useTranslation();
  const width = shared(runs, (run) => String(run.strokeWidth ?? 0))?.strokeWidth ?? 0;
  const stroke = shared(runs, (run) => (run.stroke ? colourHex(run.stroke) : ''))?.stroke;
  const apply = (colour: Omit<Colour, 'a'> | null, next: number) =>
    dispatchCommand(setRunsOutline(runs, colour, next));
  return (
    <Stack gap={4}>
      <HexColourField
        label={t('pdfTextEditor.outline.colour', 'Outline color')}
        value={stroke ? colourHex(stroke) : ''}
        // A colour chosen with no width would draw nothing.
        onColour={(colour) => apply(colour, width > 0 ? width : 0.5)}
      />
      <TypedNumberField
        label={t('pdfTextEditor.outline.width', 'Outline width (0 = none)')}
        value={width}
        min={0}
        max={12}
        step={0.25}
        decimalScale={2}
        onValue={(next) => apply(next > 0 ? (stroke ?? { r: 0, g: 0, b: 0 }) : null, next)}
      />
    </Stack>
  );
}
