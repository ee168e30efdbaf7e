import { Group, NumberInput, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { dispatchCommand } from './dispatchCommand';
import {
  PLACEMENT_FIELDS,
  placementCommand,
  placementEditable,
  type PlacedObject,
  type PlacementField,
} from './placement';

const oneDecimal = (value: number) => Math.round(value * 10) / 10;

/** X, Y and the sizes of the one selected object, in points; a changed field moves or resizes it. */
export function PositionSize({ placed }: { placed: PlacedObject }) {
  const { t } = useTranslation();
  const labels: Record<PlacementField, string> = {
    x: t('pdfTextEditor.position.x', 'X'),
    y: t('pdfTextEditor.position.y', 'Y'),
    width: t('pdfTextEditor.position.width', 'Width'),
    height: t('pdfTextEditor.position.height', 'Height'),
  };
  const editable = placementEditable(placed);
  const commit = (field: PlacementField, text: string) => {
    const value = Number(text);
    if (text.trim() !== '') dispatchCommand(placementCommand(placed, field, value));
  };
  const { id, bounds } = placed.object;
  return (
    <Stack gap={2} data-testid="text-editor-position">
      <Text size="xs" fw={600}>
        {t('pdfTextEditor.position.title', 'Position & size')}
      </Text>
      <Group gap={4} grow wrap="nowrap">
        {PLACEMENT_FIELDS[placed.kind].map((field) => (
          <NumberInput
            // A value changed elsewhere (a drag, undo) shows afresh.
            key={`${id}:${field}:${oneDecimal(bounds[field])}`}
            size="xs"
            label={labels[field]}
            rightSection={
              <Text size="xs" c="dimmed">
                {t('pdfTextEditor.rulers.unit', 'pt')}
              </Text>
            }
            defaultValue={oneDecimal(bounds[field])}
            decimalScale={1}
            step={1}
            min={field === 'width' || field === 'height' ? 1 : undefined}
            disabled={!editable}
            data-field={field}
            onBlur={(event) => commit(field, event.currentTarget.value)}
            onKeyDown={(event) => {
              // Enter commits through the blur, so one change is one step.
              if (event.key === 'Enter') event.currentTarget.blur();
            }}
          />
        ))}
      </Group>
      {placed.kind === 'run' && (
        <>
          <Text size="xs" c="dimmed">
            {t('pdfTextEditor.position.wrapHint', 'Text re-wraps to fit the width.')}
          </Text>
          <Text size="xs" c="dimmed">
            {t(
              'pdfTextEditor.position.heightHint',
              "A text box's height follows its type size and line count.",
            )}
          </Text>
        </>
      )}
    </Stack>
  );
}
