import {
  ActionIcon,
  Button,
  Card,
  Collapse,
  Group,
  NumberInput,
  SimpleGrid,
  Stack,
  Text,
  ThemeIcon,
} from '@mantine/core';
import { ChevronDown, ChevronRight, Crosshair } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import {
  FIELD_TYPE_PRESENTATION,
  useFormFill,
  type FieldProperties,
  type FormFieldRecord,
  type StagedModification,
} from '../../../forms';
import { useViewer } from '../../../viewer/context/ViewerProvider';
import type { FormTarget } from '../useFormTarget';
import { PendingList } from './PendingList';
import { PropertyEditor } from './PropertyEditor';
import { SaveChangesButton } from './SaveChangesButton';
import { SkippedEditsNotice } from './SkippedEditsNotice';

/** What the property editor starts from: the staged change over the field's own values. */
export function editableValues(
  field: FormFieldRecord,
  staged: StagedModification | undefined,
): FieldProperties {
  return {
    name: field.name,
    label: field.label,
    type: field.type,
    defaultValue: field.value,
    tooltip: field.tooltip ?? '',
    fontSize: field.widgets[0]?.fontSize,
    required: field.required,
    readOnly: field.readOnly,
    multiline: field.multiline,
    multiSelect: field.multiSelect,
    options: field.options ?? [],
    maxLength: field.maxLength,
    buttonAction: field.buttonActionSpec,
    ...staged,
  };
}

/** The field's rectangle in bottom-up points, staged or its first widget's. */
export function bottomUpRect(field: FormFieldRecord, staged: StagedModification | undefined) {
  const widget = field.widgets[0]!;
  if (staged && [staged.x, staged.y, staged.width, staged.height].every((value) => typeof value === 'number'))
    return {
      pageIndex: staged.pageIndex ?? widget.pageIndex,
      x: staged.x!,
      y: staged.y!,
      width: staged.width!,
      height: staged.height!,
    };
  const y =
    typeof widget.cropBoxHeight === 'number' ? widget.cropBoxHeight - widget.y - widget.height : widget.y;
  return { pageIndex: widget.pageIndex, x: widget.x, y, width: widget.width, height: widget.height };
}

function Geometry({ field, staged }: { field: FormFieldRecord; staged: StagedModification | undefined }) {
  const { t } = useTranslation();
  const form = useFormFill();
  const rect = bottomUpRect(field, staged);
  const multiWidget = field.widgets.length > 1;
  const set = (key: 'x' | 'y' | 'width' | 'height', value: string | number) => {
    if (typeof value !== 'number' || !Number.isFinite(value)) return;
    const next = { ...rect, [key]: key === 'width' || key === 'height' ? Math.max(1, value) : value };
    form.stageModification(field.name, next);
  };
  const input = (key: 'x' | 'y' | 'width' | 'height', label: string, sized: boolean) => (
    <NumberInput
      size="xs"
      label={label}
      value={Math.round(rect[key])}
      min={sized ? 1 : undefined}
      disabled={sized && multiWidget}
      description={sized && multiWidget ? t('formDesigner.useOptionSize', 'Use Option size') : undefined}
      onChange={(value) => set(key, value)}
    />
  );
  return (
    <SimpleGrid cols={4} spacing={4}>
      {input('x', 'X', false)}
      {input('y', 'Y', false)}
      {input('width', 'W', true)}
      {input('height', 'H', true)}
    </SimpleGrid>
  );
}

function FieldRow({ field }: { field: FormFieldRecord }) {
  const { t } = useTranslation();
  const form = useFormFill();
  const ref = useRef<HTMLDivElement>(null);
  const selected = form.selectedFieldName === field.name;
  const deleted = form.deletedFieldNames.includes(field.name);
  const staged = form.modifiedFields.get(field.name);
  const { icon: Icon, color } = FIELD_TYPE_PRESENTATION[field.type];
  useEffect(() => {
    if (selected) ref.current?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [selected]);
  return (
    <Card
      ref={ref}
      withBorder
      padding="xs"
      data-field-name={field.name}
      style={selected ? { borderColor: 'var(--mantine-color-blue-filled)' } : undefined}
    >
      <Group
        gap={6}
        wrap="nowrap"
        style={{ cursor: 'pointer' }}
        onClick={() => form.setSelectedField(selected ? null : field.name)}
      >
        <ThemeIcon size="sm" variant="light" color={color}>
          <Icon size={14} />
        </ThemeIcon>
        <Text
          size="sm"
          truncate
          style={{
            flex: 1,
            textDecoration: deleted ? 'line-through' : undefined,
            opacity: deleted ? 0.55 : 1,
          }}
        >
          {field.label || field.name}
        </Text>
        <Button
          size="compact-xs"
          variant="subtle"
          color={deleted ? 'blue' : 'red'}
          onClick={(event) => {
            event.stopPropagation();
            form.toggleFieldDeleted(field.name);
          }}
        >
          {deleted ? t('formDesigner.restore', 'Restore') : t('formDesigner.delete', 'Delete')}
        </Button>
      </Group>
      {selected && !deleted && (
        <Stack gap={6} mt={6}>
          <PropertyEditor
            type={staged?.type ?? field.type}
            values={editableValues(field, staged)}
            existing
            onChange={(partial) => form.stageModification(field.name, partial)}
          />
          <Geometry field={field} staged={staged} />
        </Stack>
      )}
    </Card>
  );
}

function PageGroup({ page, fields }: { page: number; fields: FormFieldRecord[] }) {
  const { t } = useTranslation();
  const viewer = useViewer();
  const [open, setOpen] = useState(true);
  return (
    <Stack gap={4}>
      <Group gap={4} wrap="nowrap">
        <ActionIcon size="sm" variant="subtle" onClick={() => setOpen(!open)} aria-expanded={open}>
          {open ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
        </ActionIcon>
        <Text size="xs" fw={600} style={{ flex: 1 }}>
          {t('formFill.page', 'Page')} {page + 1} ({fields.length})
        </Text>
        <ActionIcon
          size="sm"
          variant="subtle"
          aria-label={t('formDesigner.goToPage', 'Go to this page')}
          onClick={() => viewer.scrollActions.scrollToPage(page + 1)}
        >
          <Crosshair size={14} />
        </ActionIcon>
      </Group>
      <Collapse in={open}>
        <Stack gap={4}>
          {fields.map((field) => (
            <FieldRow key={field.name} field={field} />
          ))}
        </Stack>
      </Collapse>
    </Stack>
  );
}

export function ModifyMode({ onSave }: { target: FormTarget; onSave: () => void }) {
  const { t } = useTranslation();
  const form = useFormFill();
  const pages = useMemo(() => [...form.fieldsByPage].sort(([a], [b]) => a - b), [form.fieldsByPage]);
  const empty = form.state.fields.length === 0 && form.pendingFields.length === 0 && !form.state.loading;
  return (
    <Stack gap="xs">
      <Text size="sm">
        {t(
          'formDesigner.modifyHint',
          'Select a field to edit its properties, drag it on the page, or delete it.',
        )}
      </Text>
      <SkippedEditsNotice />
      {empty && (
        <Text size="sm" c="dimmed">
          {t('formDesigner.noFields', 'This PDF has no form fields yet.')}
        </Text>
      )}
      {form.pendingFields.length > 0 && <PendingList />}
      {pages.map(([page, fields]) => (
        <PageGroup key={page} page={page} fields={fields} />
      ))}
      <Group justify="flex-end">
        <SaveChangesButton onSave={onSave} />
      </Group>
    </Stack>
  );
}
