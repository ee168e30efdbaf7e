import { Checkbox, Group, MultiSelect, Radio, Select, Stack, Textarea, TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { joinMultiValue, splitMultiValue, type FormFieldRecord } from '../../forms';

interface Props {
  field: FormFieldRecord;
  value: string;
  onChange: (value: string) => void;
  disabled: boolean;
}

function choices(field: FormFieldRecord) {
  const options = field.options ?? [];
  return options.map((option, index) => ({ value: option, label: field.displayOptions?.[index] ?? option }));
}

/** A check box reads ticked for its export value (or "Yes"); without one, for anything but empty and "Off". */
export function checkboxTicked(field: FormFieldRecord, value: string): boolean {
  const exportValue = field.widgets[0]?.exportValue;
  if (exportValue) return value === exportValue || value === 'Yes';
  return value !== '' && value !== 'Off';
}

/** The input a field type calls for; every change reports the new value as text. */
export function FieldInput({ field, value, onChange, disabled }: Props) {
  const { t } = useTranslation();
  const label = field.label || field.name;
  const placeholder = field.tooltip ?? `${t('formFill.enterPrefix', 'Enter')} ${label}`;
  const aria = { 'aria-label': label };
  switch (field.type) {
    case 'checkbox':
      return (
        <Checkbox
          {...aria}
          checked={checkboxTicked(field, value)}
          disabled={disabled}
          onChange={(event) =>
            onChange(event.currentTarget.checked ? field.widgets[0]?.exportValue || 'Yes' : 'Off')
          }
        />
      );
    case 'combobox':
    case 'listbox':
      if (field.type === 'listbox' && field.multiSelect)
        return (
          <MultiSelect
            {...aria}
            data={choices(field)}
            value={splitMultiValue(value, field.options)}
            searchable
            clearable
            disabled={disabled}
            placeholder={`${t('formFill.selectPrefix', 'Select')} ${label}`}
            onChange={(next) => onChange(joinMultiValue(next))}
          />
        );
      return (
        <Select
          {...aria}
          data={choices(field)}
          value={value === '' ? null : value}
          searchable
          clearable
          disabled={disabled}
          placeholder={`${t('formFill.selectPrefix', 'Select')} ${label}`}
          onChange={(next) => onChange(next ?? '')}
        />
      );
    case 'radio':
      return (
        <Radio.Group {...aria} value={value} onChange={onChange}>
          <Stack gap={4}>
            {field.widgets.map((widget, index) => (
              <Radio
                key={index}
                value={String(index)}
                disabled={disabled}
                label={field.options?.[index] ?? widget.exportValue ?? String(index)}
              />
            ))}
          </Stack>
        </Radio.Group>
      );
    case 'text':
      if (field.multiline)
        return (
          <Textarea
            {...aria}
            value={value}
            autosize
            minRows={2}
            maxRows={5}
            disabled={disabled}
            placeholder={placeholder}
            onChange={(event) => onChange(event.currentTarget.value)}
          />
        );
      return (
        <TextInput
          {...aria}
          value={value}
          disabled={disabled}
          placeholder={placeholder}
          onChange={(event) => onChange(event.currentTarget.value)}
        />
      );
    default:
      return (
        <Group grow>
          <TextInput
            {...aria}
            value={value}
            disabled={disabled}
            onChange={(event) => onChange(event.currentTarget.value)}
          />
        </Group>
      );
  }
}
