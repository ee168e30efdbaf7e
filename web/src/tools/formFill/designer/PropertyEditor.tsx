import {
  ActionIcon,
  Alert,
  Button,
  Checkbox,
  NumberInput,
  Select,
  Stack,
  Text,
  TextInput,
} from '@mantine/core';
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import type { FieldProperties, FormFieldType } from '../../../forms';
import { fieldTypeLabel } from './fieldTypeLabels';

const RETYPABLE: FormFieldType[] = ['text', 'checkbox', 'combobox', 'listbox'];

interface Props {
  type: FormFieldType;
  values: FieldProperties;
  onChange: (partial: FieldProperties) => void;
  /** Existing fields may change type and read-only; drawn ones may not. */
  existing: boolean;
}

function optionalNumber(value: string | number): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

function actionKind(action: string | undefined): string {
  if (!action) return 'none';
  if (action === 'reset' || action === 'print') return action;
  if (action.startsWith('uri:')) return 'uri';
  if (action.startsWith('submit:')) return 'submit';
  return 'none';
}

export function PropertyEditor({ type, values, onChange, existing }: Props) {
  const { t } = useTranslation();
  const hasOptions = type === 'combobox' || type === 'listbox' || type === 'radio';
  const valued = type !== 'button' && type !== 'signature';
  const options = values.options ?? [];
  const action = values.buttonAction ?? '';
  const kind = actionKind(action);
  const address = action.slice(action.indexOf(':') + 1);

  return (
    <Stack gap={6} data-testid="form-property-editor" onClick={(event) => event.stopPropagation()}>
      {type === 'signature' && (
        <Alert color="blue" variant="light">
          {t(
            'formDesigner.signatureNotice',
            "Placeholder only - you don't sign here. It marks where a signature belongs so a PDF signer (Adobe Acrobat, a signing service, etc.) places the signature in this spot when the document is signed.",
          )}
        </Alert>
      )}
      <TextInput
        size="xs"
        label={t('formDesigner.fieldName', 'Field name')}
        description={t(
          'formDesigner.fieldNameHelp',
          "The field's internal name. Used when exporting data or filling the form from another system, so keep it unique and free of spaces.",
        )}
        value={values.name ?? ''}
        onChange={(event) => onChange({ name: event.currentTarget.value })}
      />
      <TextInput
        size="xs"
        label={
          type === 'button'
            ? t('formDesigner.buttonCaption', 'Button caption')
            : t('formDesigner.label', 'Label')
        }
        description={
          type === 'button'
            ? t('formDesigner.buttonCaptionHelp', 'The text printed on the button face.')
            : t(
                'formDesigner.labelHelp',
                'The wording shown to whoever fills the form. Leave it blank to fall back to the field name.',
              )
        }
        value={values.label ?? ''}
        onChange={(event) => onChange({ label: event.currentTarget.value })}
      />
      {existing && (
        <Select
          size="xs"
          label={t('formDesigner.typeLabel', 'Type')}
          description={t(
            'formDesigner.typeHelp',
            'What kind of field this is. Changing it rebuilds the field, so its current value is not carried over.',
          )}
          data={(RETYPABLE.includes(type) ? RETYPABLE : [type]).map((value) => ({
            value,
            label: fieldTypeLabel(value),
          }))}
          value={values.type ?? type}
          disabled={!RETYPABLE.includes(type)}
          allowDeselect={false}
          onChange={(next) => next && onChange({ type: next as FormFieldType })}
        />
      )}
      {hasOptions && (
        <Stack gap={4}>
          <Text size="xs" fw={500}>
            {t('formDesigner.options', 'Options')}
          </Text>
          <Text size="xs" c="dimmed">
            {t(
              'formDesigner.optionsHelp',
              'The choices offered in the list. Each one is stored as typed, so keep them short and distinct.',
            )}
          </Text>
          {options.length === 0 && (
            <Text size="xs" c="orange">
              {t('formDesigner.addOneOption', 'Add at least one option.')}
            </Text>
          )}
          {options.map((option, index) => (
            <TextInput
              key={index}
              size="xs"
              value={option}
              placeholder={t('formDesigner.optionPlaceholder', 'Option {{n}}', { n: index + 1 })}
              onChange={(event) =>
                onChange({
                  options: options.map((old, at) => (at === index ? event.currentTarget.value : old)),
                })
              }
              rightSection={
                <ActionIcon
                  size="xs"
                  variant="subtle"
                  aria-label={t('formDesigner.removeOption', 'Remove option')}
                  onClick={() => onChange({ options: options.filter((_, at) => at !== index) })}
                >
                  <X size={12} />
                </ActionIcon>
              }
            />
          ))}
          <Button size="compact-xs" variant="light" onClick={() => onChange({ options: [...options, ''] })}>
            {t('formDesigner.addOption', 'Add option')}
          </Button>
          {type === 'radio' && (
            <>
              <NumberInput
                size="xs"
                min={1}
                max={144}
                label={t('formDesigner.optionSize', 'Option size')}
                description={t(
                  'formDesigner.optionSizeHelp',
                  'Width and height of each button, in points. Leave blank to fit them to the box you drew.',
                )}
                value={values.optionSize ?? ''}
                onChange={(value) => onChange({ optionSize: optionalNumber(value) })}
              />
              <NumberInput
                size="xs"
                min={0}
                max={144}
                label={t('formDesigner.optionGap', 'Option spacing')}
                description={t(
                  'formDesigner.optionGapHelp',
                  'Gap between buttons, in points. Leave blank to spread them evenly down the box.',
                )}
                value={values.optionGap ?? ''}
                onChange={(value) => onChange({ optionGap: optionalNumber(value) })}
              />
            </>
          )}
        </Stack>
      )}
      {valued && (
        <TextInput
          size="xs"
          label={t('formDesigner.defaultValue', 'Default value')}
          description={t(
            'formDesigner.defaultValueHelp',
            'What the field contains before anyone fills it in. Leave blank for an empty field.',
          )}
          value={values.defaultValue ?? ''}
          onChange={(event) => onChange({ defaultValue: event.currentTarget.value })}
        />
      )}
      <TextInput
        size="xs"
        label={t('formDesigner.tooltip', 'Tooltip')}
        description={t(
          'formDesigner.tooltipHelp',
          'The hint shown when someone hovers the field in a PDF reader.',
        )}
        value={values.tooltip ?? ''}
        onChange={(event) => onChange({ tooltip: event.currentTarget.value })}
      />
      {type === 'button' && (
        <>
          <Select
            size="xs"
            label={t('formDesigner.buttonAction', 'Button action')}
            description={t('formDesigner.buttonActionHelp', 'What the button does when clicked.')}
            allowDeselect={false}
            data={[
              { value: 'none', label: t('formDesigner.action.none', 'None') },
              { value: 'reset', label: t('formDesigner.action.reset', 'Reset form') },
              { value: 'print', label: t('formDesigner.action.print', 'Print') },
              { value: 'uri', label: t('formDesigner.action.uri', 'Open URL') },
              { value: 'submit', label: t('formDesigner.action.submit', 'Submit to URL') },
            ]}
            value={kind}
            onChange={(next) => {
              if (next === 'uri' || next === 'submit')
                onChange({ buttonAction: `${next}:${kind === 'uri' || kind === 'submit' ? address : ''}` });
              else onChange({ buttonAction: next === 'none' || !next ? '' : next });
            }}
          />
          {(kind === 'uri' || kind === 'submit') && (
            <TextInput
              size="xs"
              label={t('formDesigner.url', 'URL')}
              description={t('formDesigner.urlHelp', 'The address the button opens or submits to.')}
              value={address}
              onChange={(event) => onChange({ buttonAction: `${kind}:${event.currentTarget.value}` })}
            />
          )}
        </>
      )}
      {(type === 'text' || type === 'combobox' || type === 'listbox') && (
        <NumberInput
          size="xs"
          min={1}
          max={144}
          label={t('formDesigner.fontSize', 'Font size')}
          description={t(
            'formDesigner.fontSizeHelp',
            'Text size inside the field. Leave blank to let the reader size it to fit.',
          )}
          value={values.fontSize ?? ''}
          onChange={(value) => onChange({ fontSize: optionalNumber(value) })}
        />
      )}
      {type === 'text' && (
        <>
          <Checkbox
            size="xs"
            label={t('formDesigner.multiline', 'Multi-line')}
            description={t(
              'formDesigner.multilineHelp',
              "Allows more than one line of text and wraps at the field's edge.",
            )}
            checked={values.multiline ?? false}
            onChange={(event) => onChange({ multiline: event.currentTarget.checked })}
          />
          <NumberInput
            size="xs"
            min={0}
            max={500}
            label={t('formDesigner.maxLength', 'Max length (comb)')}
            description={t(
              'formDesigner.maxLengthHelp',
              'Caps how many characters fit, drawn as evenly spaced boxes.',
            )}
            value={values.maxLength || ''}
            onChange={(value) => onChange({ maxLength: optionalNumber(value) ?? 0 })}
          />
        </>
      )}
      {type === 'listbox' && (
        <Checkbox
          size="xs"
          label={t('formDesigner.multiSelect', 'Allow multiple selection')}
          description={t('formDesigner.multiSelectHelp', 'Lets more than one option be chosen at once.')}
          checked={values.multiSelect ?? false}
          onChange={(event) => onChange({ multiSelect: event.currentTarget.checked })}
        />
      )}
      {valued && (
        <Checkbox
          size="xs"
          label={t('formDesigner.required', 'Required')}
          description={t(
            'formDesigner.requiredHelp',
            'The form cannot be submitted until this field is filled in.',
          )}
          checked={values.required ?? false}
          onChange={(event) => onChange({ required: event.currentTarget.checked })}
        />
      )}
      {valued && existing && (
        <Checkbox
          size="xs"
          label={t('formDesigner.readOnly', 'Read-only')}
          description={t('formDesigner.readOnlyHelp', 'Shows a value but stops anyone editing it.')}
          checked={values.readOnly ?? false}
          onChange={(event) => onChange({ readOnly: event.currentTarget.checked })}
        />
      )}
    </Stack>
  );
}
