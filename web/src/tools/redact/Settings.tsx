import {
  ActionIcon,
  Button,
  Checkbox,
  ColorInput,
  Group,
  NumberInput,
  Stack,
  Text,
  TextInput,
} from '@mantine/core';
import { Plus, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { addRedactWord, readPadding, type RedactParameters } from './parameters';

type Props = ToolSettingsProps<RedactParameters>;

/** The words to find and black out: added with Enter or "Add", removed one by one. */
export function RedactWordsSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState('');
  const add = () => {
    onParameterChange('wordsToRedact', addRedactWord(parameters.wordsToRedact, draft));
    setDraft('');
  };
  return (
    <Stack gap="xs">
      <Group gap="xs" wrap="nowrap" align="flex-end">
        <TextInput
          style={{ flex: 1 }}
          label={t('redact.auto.wordsLabel', 'Words to Redact')}
          placeholder={t('redact.auto.placeholder', 'Enter a word')}
          disabled={disabled}
          value={draft}
          data-testid="redact-word-input"
          onChange={(event) => setDraft(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              add();
            }
          }}
        />
        <Button leftSection={<Plus size={14} />} disabled={disabled} onClick={add}>
          {t('redact.auto.add', 'Add')}
        </Button>
      </Group>
      {parameters.wordsToRedact.map((word) => (
        <Group key={word} gap="xs" justify="space-between" wrap="nowrap" data-testid="redact-word">
          <Text size="sm" style={{ wordBreak: 'break-word' }}>
            {word}
          </Text>
          <ActionIcon
            variant="subtle"
            size="sm"
            disabled={disabled}
            aria-label={t('redact.auto.remove', 'Remove {{word}}', { word })}
            onClick={() =>
              onParameterChange(
                'wordsToRedact',
                parameters.wordsToRedact.filter((entry) => entry !== word),
              )
            }
          >
            <X size={14} />
          </ActionIcon>
        </Group>
      ))}
      <Text size="xs" c="dimmed">
        {t('redact.auto.examples', 'Examples: Confidential, Top-Secret')}
      </Text>
    </Stack>
  );
}

/** How words are matched and how the boxes over them look. */
export function RedactAdvancedSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <ColorInput
        label={t('redact.auto.colour', 'Box color')}
        disabled={disabled}
        value={parameters.redactColor}
        onChange={(value) => onParameterChange('redactColor', value)}
      />
      <NumberInput
        label={t('redact.auto.padding', 'Box padding')}
        min={0}
        max={10}
        step={0.1}
        decimalScale={1}
        disabled={disabled}
        value={parameters.customPadding}
        onChange={(value) => onParameterChange('customPadding', readPadding(value))}
      />
      {[
        { key: 'useRegex' as const, label: t('redact.auto.useRegex', 'Use regular expressions') },
        { key: 'wholeWordSearch' as const, label: t('redact.auto.wholeWord', 'Whole word search') },
        { key: 'caseSensitive' as const, label: t('redact.auto.caseSensitive', 'Case sensitive') },
        {
          key: 'convertPDFToImage' as const,
          label: t('redact.auto.convertToImage', 'Convert PDF to PDF-Image (removes text behind the box)'),
        },
      ].map((option) => (
        <Checkbox
          key={option.key}
          label={option.label}
          disabled={disabled}
          checked={parameters[option.key]}
          onChange={(event) => onParameterChange(option.key, event.currentTarget.checked)}
        />
      ))}
    </Stack>
  );
}
