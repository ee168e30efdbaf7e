import { Badge, Card, Group, Text, ThemeIcon } from '@mantine/core';
import { memo, useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import {
  FIELD_TYPE_PRESENTATION,
  useFieldValue,
  useFormValueAccess,
  type FormFieldRecord,
} from '../../forms';
import { FieldInput } from './FieldInput';

interface Props {
  field: FormFieldRecord;
  active: boolean;
  error: string | undefined;
  disabled: boolean;
  onActivate: (field: FormFieldRecord) => void;
}

/** One field; it subscribes to its own value only, so typing redraws just this card. */
export const FieldCard = memo(function FieldCard({ field, active, error, disabled, onActivate }: Props) {
  const { t } = useTranslation();
  const value = useFieldValue(field.name);
  const { setValue } = useFormValueAccess();
  const ref = useRef<HTMLDivElement>(null);
  const { icon: Icon, color } = FIELD_TYPE_PRESENTATION[field.type];

  useEffect(() => {
    if (active) ref.current?.scrollIntoView?.({ behavior: 'smooth', block: 'center' });
  }, [active]);

  return (
    <Card
      ref={ref}
      withBorder
      padding="xs"
      data-field-name={field.name}
      data-active={active || undefined}
      style={active ? { borderColor: 'var(--mantine-color-blue-filled)' } : undefined}
      onClick={() => onActivate(field)}
    >
      <Group gap={6} wrap="nowrap" mb={4}>
        <ThemeIcon size="sm" variant="light" color={color}>
          <Icon size={14} />
        </ThemeIcon>
        <Text size="sm" fw={500} truncate>
          {field.label || field.name}
        </Text>
        {field.required && (
          <Badge size="xs" color="red" variant="light">
            {t('formFill.requiredMark', 'req')}
          </Badge>
        )}
      </Group>
      <FieldInput
        field={field}
        value={value}
        disabled={disabled || field.readOnly}
        onChange={(next) => setValue(field.name, next)}
      />
      {error && (
        <Text size="xs" c="red" mt={4} role="alert">
          {error}
        </Text>
      )}
      {field.tooltip && (
        <Text size="xs" c="dimmed" mt={2}>
          {field.tooltip}
        </Text>
      )}
    </Card>
  );
});
