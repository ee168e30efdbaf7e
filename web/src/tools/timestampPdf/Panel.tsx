import { Select, Stack, Text, TextInput } from '@mantine/core';
import { useEffect, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { useAppConfig } from '../../server/AppConfigProvider';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { timestampOperationConfig } from './operation';
import type { TimestampParameters } from './parameters';
import { configuredDefaultTsa, tsaPresets } from './presets';

const CUSTOM = '__custom__';

export function TimestampSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<TimestampParameters>) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const presets = useMemo(() => tsaPresets(config), [config]);
  // The server's default is applied once, when its configuration arrives.
  const applied = useRef(false);
  useEffect(() => {
    if (applied.current || !config) return;
    applied.current = true;
    const preferred = configuredDefaultTsa(config);
    if (preferred) onParameterChange('tsaUrl', preferred);
  }, [config, onParameterChange]);
  const known = presets.some((preset) => preset.url === parameters.tsaUrl);
  return (
    <Stack gap="xs">
      <Select
        label={t('timestampPdf.server', 'Time-stamping server')}
        data={[
          ...presets.map((preset) => ({ value: preset.url, label: preset.label })),
          { value: CUSTOM, label: t('timestampPdf.custom', 'Custom address') },
        ]}
        value={known ? parameters.tsaUrl : CUSTOM}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onParameterChange('tsaUrl', value === CUSTOM ? '' : value)}
      />
      {!known && (
        <TextInput
          label={t('timestampPdf.address', 'TSA address')}
          value={parameters.tsaUrl}
          disabled={disabled}
          onChange={(event) => onParameterChange('tsaUrl', event.currentTarget.value)}
        />
      )}
      <Text size="xs" c="dimmed">
        {t(
          'timestampPdf.privacy',
          'Only a SHA-256 hash of your document is sent to the TSA server; the PDF file itself is never sent to the TSA server.',
        )}
      </Text>
    </Stack>
  );
}

export default function TimestampPdfPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="timestampPdf"
      config={timestampOperationConfig}
      endpointName="timestamp-pdf"
      Settings={TimestampSettings}
      texts={{
        settings: t('timestampPdf.settings', 'Time-stamping authority'),
        submit: t('timestampPdf.submit', 'Add Timestamp'),
        results: t('timestampPdf.results', 'Timestamped PDF'),
      }}
    />
  );
}
