import { ActionIcon, Card, Group, Stack, Text, ThemeIcon, Tooltip } from '@mantine/core';
import { Crosshair, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { FIELD_TYPE_PRESENTATION, PENDING_SELECTION_PREFIX, useFormFill } from '../../../forms';
import { useViewer } from '../../../viewer/context/ViewerProvider';
import { PropertyEditor } from './PropertyEditor';

/** The drawn, unsaved fields; the newest one and one selected on the page open their editor. */
export function PendingList() {
  const { t } = useTranslation();
  const form = useFormFill();
  const viewer = useViewer();
  const [open, setOpen] = useState<string | null>(null);
  const openRow = useRef<HTMLDivElement>(null);
  const newest = form.pendingFields.at(-1)?.id ?? null;
  const selected = form.selectedFieldName?.startsWith(PENDING_SELECTION_PREFIX)
    ? form.selectedFieldName.slice(PENDING_SELECTION_PREFIX.length)
    : null;

  useEffect(() => {
    if (newest) setOpen(newest);
  }, [newest]);
  useEffect(() => {
    if (selected) setOpen(selected);
  }, [selected]);
  useEffect(() => {
    openRow.current?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [open]);

  if (form.pendingFields.length === 0)
    return (
      <Text size="sm" c="dimmed">
        {t('formDesigner.noPending', 'No fields drawn yet.')}
      </Text>
    );
  return (
    <Stack gap={6} data-testid="form-pending-list">
      {form.pendingFields.map((field) => {
        const { icon: Icon, color } = FIELD_TYPE_PRESENTATION[field.type];
        const isOpen = open === field.id;
        return (
          <Card key={field.id} withBorder padding="xs" ref={isOpen ? openRow : undefined}>
            <Group
              gap={6}
              wrap="nowrap"
              onClick={() => setOpen(isOpen ? null : field.id)}
              style={{ cursor: 'pointer' }}
            >
              <ThemeIcon size="sm" variant="light" color={color}>
                <Icon size={14} />
              </ThemeIcon>
              <Text size="sm" truncate style={{ flex: 1 }}>
                {field.name}
              </Text>
              <Text size="xs" c="dimmed">
                p{field.pageIndex + 1}
              </Text>
              <Tooltip label={t('formDesigner.goToField', 'Go to this field')}>
                <ActionIcon
                  size="sm"
                  variant="subtle"
                  aria-label={t('formDesigner.goToField', 'Go to this field')}
                  onClick={(event) => {
                    event.stopPropagation();
                    form.setSelectedField(`${PENDING_SELECTION_PREFIX}${field.id}`);
                    setOpen(field.id);
                    viewer.scrollActions.scrollToPage(field.pageIndex + 1);
                  }}
                >
                  <Crosshair size={14} />
                </ActionIcon>
              </Tooltip>
              <Tooltip label={t('formDesigner.removeField', 'Remove field')}>
                <ActionIcon
                  size="sm"
                  variant="subtle"
                  color="red"
                  aria-label={t('formDesigner.removeField', 'Remove field')}
                  onClick={(event) => {
                    event.stopPropagation();
                    form.removePendingField(field.id);
                  }}
                >
                  <Trash2 size={14} />
                </ActionIcon>
              </Tooltip>
            </Group>
            {isOpen && (
              <PropertyEditor
                type={field.type}
                values={field}
                existing={false}
                onChange={(partial) => form.updatePendingField(field.id, partial)}
              />
            )}
          </Card>
        );
      })}
    </Stack>
  );
}
