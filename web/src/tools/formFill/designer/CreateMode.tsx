import { Alert, Button, Group, SimpleGrid, Stack, Text, Tooltip } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { FIELD_TYPE_PRESENTATION, FORM_FIELD_TYPES, useFormFill } from '../../../forms';
import type { FormTarget } from '../useFormTarget';
import { fieldTypeLabel } from './fieldTypeLabels';
import { PendingList } from './PendingList';
import { SaveChangesButton } from './SaveChangesButton';
import { SkippedEditsNotice } from './SkippedEditsNotice';

export function CreateMode({ onSave }: { target: FormTarget; onSave: () => void }) {
  const { t } = useTranslation();
  const form = useFormFill();
  const endPreview = () => form.setPreviewing(false);
  return (
    <Stack gap="xs">
      <Text size="sm">{t('formDesigner.createHint', 'Pick a field type, then draw it on the page.')}</Text>
      <SimpleGrid cols={2} spacing={4}>
        {FORM_FIELD_TYPES.map((type) => {
          const { icon: Icon, color } = FIELD_TYPE_PRESENTATION[type];
          const chosen = form.creationType === type;
          return (
            <Button
              key={type}
              size="xs"
              variant={chosen ? 'filled' : 'light'}
              color={color}
              leftSection={<Icon size={14} />}
              aria-pressed={chosen}
              onClick={() => form.setCreationType(chosen ? null : type)}
            >
              {fieldTypeLabel(type)}
            </Button>
          );
        })}
      </SimpleGrid>
      {form.creationType && (
        <Alert color="blue" variant="light">
          {t('formDesigner.drawNotice', 'Draw a {{type}} field on the page. Press Esc to stop.', {
            type: fieldTypeLabel(form.creationType),
          })}
        </Alert>
      )}
      <SkippedEditsNotice />
      <PendingList />
      <Group justify="space-between">
        <Tooltip
          label={t(
            'formDesigner.previewHint',
            'Hold to see the fields as they will look once added, without the editing outlines.',
          )}
        >
          <Button
            size="xs"
            variant="default"
            disabled={form.pendingFields.length === 0}
            onPointerDown={() => form.setPreviewing(true)}
            onPointerUp={endPreview}
            onPointerLeave={endPreview}
            onPointerCancel={endPreview}
            onBlur={endPreview}
          >
            {t('formDesigner.holdToPreview', 'Hold to preview')}
          </Button>
        </Tooltip>
        <SaveChangesButton onSave={onSave} />
      </Group>
    </Stack>
  );
}
