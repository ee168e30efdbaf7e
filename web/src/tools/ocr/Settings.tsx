import { Checkbox, Loader, MultiSelect, Select, Stack, Text } from '@mantine/core';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { apiClient } from '../../server/apiClient';
import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { codesFromReply, ocrLanguageForInterface, ocrLanguageOptions } from './languages';
import { OCR_TYPES, type OcrOption, type OcrParameters, type OcrType } from './parameters';

let languageRequest: Promise<string[]> | null = null;

/** The server's installed languages, asked once per page; a failure leaves the list empty. */
function loadOcrLanguages(): Promise<string[]> {
  languageRequest ??= apiClient
    .get<unknown>('/api/v1/ui-data/ocr-pdf', { suppressErrorToast: true })
    .then((reply) => codesFromReply(reply.data))
    .catch((error: unknown) => {
      console.error('[LanguagePicker] Fetch failed with error:', error);
      languageRequest = null;
      return [];
    });
  return languageRequest;
}

type Props = ToolSettingsProps<OcrParameters>;

/**
 * The server's languages, and the interface's own picked once they come while none is chosen.
 * Every step asks: a step folds away, and its content with it, when another opens, and the
 * languages may come only after the user has opened another step (seconds, on a busy
 * machine); the run waits for a language the user was never shown missing.
 */
function useServerLanguages({ parameters, onParameterChange }: Props): string[] | null {
  const { i18n } = useTranslation();
  const [codes, setCodes] = useState<string[] | null>(null);
  const autoPicked = useRef(false);
  useEffect(() => {
    let current = true;
    void loadOcrLanguages().then((loaded) => current && setCodes(loaded));
    return () => {
      current = false;
    };
  }, []);
  useEffect(() => {
    if (autoPicked.current || !codes || codes.length === 0) return;
    autoPicked.current = true;
    if (parameters.languages.length > 0) return;
    const picked = ocrLanguageForInterface(codes, i18n.language);
    if (picked) onParameterChange('languages', [picked]);
  }, [codes, i18n.language, parameters.languages.length, onParameterChange]);
  return codes;
}

export function OcrLanguageSettings(props: Props) {
  const { parameters, onParameterChange, disabled } = props;
  const { t, i18n } = useTranslation();
  const codes = useServerLanguages(props);
  const options = useMemo(() => ocrLanguageOptions(codes ?? [], i18n.language), [codes, i18n.language]);

  if (codes === null) {
    return (
      <Text size="sm" c="dimmed">
        <Loader size="xs" mr="xs" />
        {t('ocr.languages.loading', 'Loading available languages...')}
      </Text>
    );
  }
  return (
    <Stack gap="xs">
      <MultiSelect
        label={t('ocr.languages.label', 'Languages')}
        placeholder={t('ocr.languages.selected', '{{count}} selected', {
          count: parameters.languages.length,
        })}
        searchable
        disabled={disabled}
        data={options}
        value={parameters.languages}
        onChange={(value) => onParameterChange('languages', value)}
        data-testid="ocr-languages"
      />
      <Text size="xs" c="dimmed">
        {t(
          'ocr.languages.note',
          'More languages appear here once their Tesseract language files are added to the server.',
        )}
      </Text>
    </Stack>
  );
}

export function OcrModeSettings(props: Props) {
  const { parameters, onParameterChange, disabled } = props;
  const { t } = useTranslation();
  useServerLanguages(props);
  return (
    <Select
      label={t('ocr.ocrType.label', 'OCR mode')}
      allowDeselect={false}
      disabled={disabled}
      value={parameters.ocrType}
      data={OCR_TYPES.map((type) => ({ value: type.value, label: tableText(type.key, type.label) }))}
      onChange={(value) => value && onParameterChange('ocrType', value as OcrType)}
    />
  );
}

const ADVANCED: ReadonlyArray<{ option: OcrOption; key: string; label: string }> = [
  { option: 'sidecar', key: 'ocr.advanced.sidecar', label: 'Create a text file' },
  { option: 'deskew', key: 'ocr.advanced.deskew', label: 'Deskew pages' },
  { option: 'clean', key: 'ocr.advanced.clean', label: 'Clean input file' },
  { option: 'cleanFinal', key: 'ocr.advanced.cleanFinal', label: 'Clean final output' },
];

export function OcrAdvancedSettings(props: Props) {
  const { parameters, onParameterChange, disabled } = props;
  const { t } = useTranslation();
  useServerLanguages(props);
  const toggle = (option: OcrOption, on: boolean) =>
    onParameterChange(
      'additionalOptions',
      on
        ? [...parameters.additionalOptions.filter((existing) => existing !== option), option]
        : parameters.additionalOptions.filter((existing) => existing !== option),
    );
  return (
    <Stack gap="xs">
      <Checkbox
        label={t('ocr.advanced.compatibility', 'Compatibility Mode')}
        disabled={disabled}
        checked={parameters.ocrRenderType === 'sandwich'}
        onChange={(event) =>
          onParameterChange('ocrRenderType', event.currentTarget.checked ? 'sandwich' : 'hocr')
        }
      />
      {ADVANCED.map((entry) => (
        <Checkbox
          key={entry.option}
          label={tableText(entry.key, entry.label)}
          disabled={disabled}
          checked={parameters.additionalOptions.includes(entry.option)}
          onChange={(event) => toggle(entry.option, event.currentTarget.checked)}
        />
      ))}
    </Stack>
  );
}

export default function OcrSettings(props: Props) {
  return (
    <Stack gap="md">
      <OcrLanguageSettings {...props} />
      <OcrModeSettings {...props} />
      <OcrAdvancedSettings {...props} />
    </Stack>
  );
}
