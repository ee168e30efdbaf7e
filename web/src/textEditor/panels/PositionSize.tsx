import { Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { dispatchCommand } from './dispatchCommand';
import {
  PLACEMENT_FIELDS,
  placementCommand,
  placementEditable,
  type PlacedObject,
  type PlacementField,
} from './placement';
import { TypedNumberField } from './TypedNumberField';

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
  const { bounds } = placed.object;
  return (
    <Stack gap={2} data-testid="text-editor-position">
      <Text size="xs" fw={600}>
        {t('pdfTextEditor.position.title', 'Position & size')}
      </Text>
      <Group gap={4} grow wrap="nowrap">
        {PLACEMENT_FIELDS[placed.kind].map((field) => (
          <TypedNumberField
            key={field}
            label={labels[field]}
            rightSection={
              <Text size="xs" c="dimmed">
                {t('pdfTextEditor.rulers.unit', 'pt')}
              </Text>
            }
            value={oneDecimal(bounds[field])}
            decimalScale={1}
            step={1}
            min={field === 'width' || field === 'height' ? 1 : undefined}
            disabled={!editable}
            data-field={field}
            onValue={(value) => dispatchCommand(placementCommand(placed, field, value))}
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
