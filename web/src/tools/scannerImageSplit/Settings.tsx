import { NumberInput, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { readScannerNumber, type ScannerImageSplitParameters } from './operation';

export default function ScannerImageSplitSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ScannerImageSplitParameters>) {
  const { t } = useTranslation();
  const field = (key: keyof ScannerImageSplitParameters, label: string, step: number) => (
    <NumberInput
      key={key}
      label={label}
      value={parameters[key]}
      step={step}
      disabled={disabled}
      onChange={(value) => onParameterChange(key, readScannerNumber(key, value))}
    />
  );
  return (
    <Stack gap="sm">
      {field('angleThreshold', t('scannerImageSplit.angleThreshold', 'Angle threshold'), 1)}
      {field('tolerance', t('scannerImageSplit.tolerance', 'Tolerance'), 1)}
      {field('minArea', t('scannerImageSplit.minArea', 'Minimum area'), 100)}
      {field('minContourArea', t('scannerImageSplit.minContourArea', 'Minimum contour area'), 10)}
      {field('borderSize', t('scannerImageSplit.borderSize', 'Border size'), 1)}
    </Stack>
  );
}
