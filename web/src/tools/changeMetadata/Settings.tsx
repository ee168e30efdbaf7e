import { ActionIcon, Button, Group, Select, Stack, Switch, TextInput } from '@mantine/core';
import { Plus, Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import type { ChangeMetadataParameters, CustomMetadataEntry, Trapped } from './parameters';
import { fromInputValue, toInputValue } from './pdfDates';

type Props = ToolSettingsProps<ChangeMetadataParameters>;

const FIELDS = [
  ['title', 'changeMetadata.title', 'Title'],
  ['author', 'changeMetadata.author', 'Author'],
  ['subject', 'changeMetadata.subject', 'Subject'],
  ['keywords', 'changeMetadata.keywords', 'Keywords'],
  ['creator', 'changeMetadata.creator', 'Creator'],
  ['producer', 'changeMetadata.producer', 'Producer'],
] as const;

function nextCustomId(entries: readonly CustomMetadataEntry[]): string {
  const used = new Set(entries.map((entry) => entry.id));
  let index = entries.length + 1;
  while (used.has(`custom${index}`)) index += 1;
  return `custom${index}`;
}

export function StandardMetadataSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const off = disabled || parameters.deleteAll;
  return (
    <Stack gap="sm">
      <Switch
        label={t('changeMetadata.deleteAll', 'Delete all metadata')}
        disabled={disabled}
        checked={parameters.deleteAll}
        onChange={(event) => onParameterChange('deleteAll', event.currentTarget.checked)}
      />
      {FIELDS.map(([field, key, english]) => (
        <TextInput
          key={field}
          label={tableText(key, english)}
          disabled={off}
          value={parameters[field]}
          onChange={(event) => onParameterChange(field, event.currentTarget.value)}
          data-testid={`metadata-${field}`}
        />
      ))}
      <TextInput
        type="datetime-local"
        step={1}
        label={t('changeMetadata.creationDate', 'Creation date')}
        disabled={off}
        value={toInputValue(parameters.creationDate)}
        onChange={(event) => onParameterChange('creationDate', fromInputValue(event.currentTarget.value))}
        data-testid="metadata-creationDate"
      />
      <TextInput
        type="datetime-local"
        step={1}
        label={t('changeMetadata.modificationDate', 'Modification date')}
        disabled={off}
        value={toInputValue(parameters.modificationDate)}
        onChange={(event) => onParameterChange('modificationDate', fromInputValue(event.currentTarget.value))}
        data-testid="metadata-modificationDate"
      />
      <Select
        label={t('changeMetadata.trapped', 'Trapped')}
        allowDeselect={false}
        disabled={off}
        value={parameters.trapped}
        data={[
          { value: 'True', label: t('changeMetadata.trappedTrue', 'True') },
          { value: 'False', label: t('changeMetadata.trappedFalse', 'False') },
          { value: 'Unknown', label: t('changeMetadata.trappedUnknown', 'Unknown') },
        ]}
        onChange={(value) => value && onParameterChange('trapped', value as Trapped)}
      />
    </Stack>
  );
}

export function CustomMetadataSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const off = disabled || parameters.deleteAll;
  const entries = parameters.customMetadata;
  const change = (id: string, patch: Partial<CustomMetadataEntry>) =>
    onParameterChange(
      'customMetadata',
      entries.map((entry) => (entry.id === id ? { ...entry, ...patch } : entry)),
    );
  return (
    <Stack gap="xs">
      {entries.map((entry) => (
        <Group key={entry.id} gap="xs" wrap="nowrap" align="end">
          <TextInput
            label={t('changeMetadata.customKey', 'Key')}
            disabled={off}
            value={entry.key}
            onChange={(event) => change(entry.id, { key: event.currentTarget.value })}
          />
          <TextInput
            label={t('changeMetadata.customValue', 'Value')}
            disabled={off}
            value={entry.value}
            onChange={(event) => change(entry.id, { value: event.currentTarget.value })}
          />
          <ActionIcon
            variant="subtle"
            color="red"
            disabled={off}
            aria-label={t('changeMetadata.removeCustom', 'Remove entry')}
            onClick={() =>
              onParameterChange(
                'customMetadata',
                entries.filter((other) => other.id !== entry.id),
              )
            }
          >
            <Trash2 size={16} />
          </ActionIcon>
        </Group>
      ))}
      <Button
        variant="light"
        leftSection={<Plus size={16} />}
        disabled={off}
        onClick={() =>
          onParameterChange('customMetadata', [...entries, { id: nextCustomId(entries), key: '', value: '' }])
        }
      >
        {t('changeMetadata.addCustom', 'Add entry')}
      </Button>
    </Stack>
  );
}

export default function ChangeMetadataSettings(props: Props) {
  return (
    <Stack gap="md">
      <StandardMetadataSettings {...props} />
      <CustomMetadataSettings {...props} />
    </Stack>
  );
}
