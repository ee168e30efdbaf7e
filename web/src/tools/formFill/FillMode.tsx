import { Alert, Button, Checkbox, Group, Progress, Skeleton, Stack, Text } from '@mantine/core';
import { useCallback, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { useAllFormValues, useFormFill, type FormFieldRecord } from '../../forms';
import { formProgress, progressText } from '../../forms/validation';
import { useViewer } from '../../viewer/context/ViewerProvider';
import { FieldCard } from './FieldCard';
import type { ValuesDownload } from './downloads';

/** The fields a person fills: not buttons, not signatures. */
export function fillableFields(fields: readonly FormFieldRecord[]): FormFieldRecord[] {
  return fields.filter((field) => field.type !== 'button' && field.type !== 'signature');
}

/** Fillable fields by their first widget's page, pages ascending, extraction order within. */
export function fillablePages(fields: readonly FormFieldRecord[]): [number, FormFieldRecord[]][] {
  const pages = new Map<number, FormFieldRecord[]>();
  for (const field of fillableFields(fields)) {
    const page = field.widgets[0]?.pageIndex ?? 0;
    pages.set(page, [...(pages.get(page) ?? []), field]);
  }
  return [...pages].sort(([a], [b]) => a - b);
}

function FormProgress({ fields }: { fields: readonly FormFieldRecord[] }) {
  const values = useAllFormValues();
  const progress = useMemo(() => formProgress(fields, values), [fields, values]);
  return (
    <Stack gap={2} data-testid="form-progress">
      <Group justify="space-between">
        <Text size="xs">{progressText(progress)}</Text>
        <Text size="xs">{progress.percent}%</Text>
      </Group>
      <Progress value={progress.percent} color={progress.allRequiredFilled ? 'teal' : 'blue'} size="sm" />
    </Stack>
  );
}

interface Props {
  flatten: boolean;
  onFlattenChange: (flatten: boolean) => void;
  canSave: boolean;
  onSave: () => void;
  onRescan: () => void;
  onDownload: (kind: ValuesDownload) => void;
  busy: boolean;
}

export function FillMode({ flatten, onFlattenChange, canSave, onSave, onRescan, onDownload, busy }: Props) {
  const { t } = useTranslation();
  const form = useFormFill();
  const viewer = useViewer();
  const { fields, loading, error, activeFieldName, validationErrors } = form.state;
  const pages = useMemo(() => fillablePages(fields), [fields]);
  const fillable = useMemo(() => fillableFields(fields), [fields]);
  const { setActiveField } = form;

  const activate = useCallback(
    (field: FormFieldRecord) => {
      setActiveField(field.name);
      viewer.scrollActions.scrollToPage((field.widgets[0]?.pageIndex ?? 0) + 1);
    },
    [setActiveField, viewer],
  );

  return (
    <Stack gap="xs">
      {!loading && fillable.length > 0 && <FormProgress fields={fillable} />}
      <Checkbox
        label={t('formFill.flatten', 'Flatten after filling')}
        checked={flatten}
        disabled={busy}
        onChange={(event) => onFlattenChange(event.currentTarget.checked)}
      />
      <Group gap="xs">
        <Button size="xs" onClick={onSave} disabled={!canSave || busy} loading={form.saving}>
          {t('formFill.save', 'Save')}
        </Button>
        <Button size="xs" variant="default" onClick={onRescan} disabled={busy || loading}>
          {t('formFill.rescan', 'Re-scan fields')}
        </Button>
      </Group>
      <Group gap="xs">
        {(['json', 'csv', 'xlsx'] as const).map((kind) => (
          <Button
            key={kind}
            size="xs"
            variant="light"
            disabled={busy || loading}
            onClick={() => onDownload(kind)}
          >
            {kind.toUpperCase()}
          </Button>
        ))}
      </Group>
      {loading && (
        <Stack gap={6} data-testid="form-loading">
          <Text size="sm">{t('formFill.analysing', 'Analyzing form fields...')}</Text>
          <Skeleton height={48} />
          <Skeleton height={48} />
        </Stack>
      )}
      {!loading && error && (
        <Alert color="red" variant="light">
          {error}
        </Alert>
      )}
      {!loading && !error && fillable.length === 0 && (
        <Text size="sm" c="dimmed">
          {t('formFill.noFields', 'No fillable form fields found in this PDF.')}
        </Text>
      )}
      {!loading &&
        pages.map(([page, pageFields]) => (
          <Stack key={page} gap={6}>
            <Text size="xs" fw={600} c="dimmed">
              {t('formFill.page', 'Page')} {page + 1}
            </Text>
            {pageFields.map((field) => (
              <FieldCard
                key={field.name}
                field={field}
                active={activeFieldName === field.name}
                error={validationErrors.get(field.name)}
                disabled={busy}
                onActivate={activate}
              />
            ))}
          </Stack>
        ))}
    </Stack>
  );
}
