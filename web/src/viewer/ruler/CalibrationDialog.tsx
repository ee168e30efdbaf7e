// "Calibrate Scale": the line just drawn is given its real length, which sets the scale.
import { Button, Group, Modal, NumberInput, Select, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { physicalLabel } from './labels';
import { rulerStore } from './rulerStore';
import { formatRatio } from './scale';
import { calibratedScale } from './scaleForms';
import { useUnitOptions } from './ScaleSettings';

export function CalibrationDialog({ distance }: { distance: number }) {
  const { t } = useTranslation();
  const unitOptions = useUnitOptions();
  const [real, setReal] = useState('');
  const [unit, setUnit] = useState<string>(() => rulerStore.lastCalibrationUnit() ?? 'm');
  const [error, setError] = useState<string | null>(null);
  const preview = real === '' ? null : calibratedScale(distance, real, unit);

  const apply = () => {
    const result = calibratedScale(distance, real, unit);
    if ('error' in result) {
      setError(result.error);
      return;
    }
    rulerStore.applyCalibration(result.scale);
  };

  return (
    <Modal
      opened
      onClose={() => rulerStore.stopCalibration()}
      title={t('viewer.ruler.calibrateTitle', 'Calibrate Scale')}
    >
      <Stack gap="sm" data-testid="ruler-calibration">
        <Text size="sm">
          {t('viewer.ruler.measuredDistance', 'Measured page distance: {{distance}}', {
            distance: physicalLabel(distance),
          })}
        </Text>
        <NumberInput
          label={t('viewer.ruler.realDistance', 'Real-world distance')}
          placeholder={t('viewer.ruler.realDistancePlaceholder', 'e.g., 5 (actual distance in {{unit}})', {
            unit,
          })}
          min={0}
          step={0.1}
          decimalScale={4}
          value={real}
          onChange={(value) => {
            setReal(String(value));
            setError(null);
          }}
          data-autofocus
        />
        <Select
          label={t('viewer.ruler.unitLabel', 'Unit')}
          data={unitOptions}
          value={unit}
          allowDeselect={false}
          onChange={(value) => value && setUnit(value)}
        />
        {preview && 'scale' in preview && preview.scale.ratio !== null && (
          <Text size="sm" data-testid="ruler-calculated-scale">
            {t('viewer.ruler.calculatedScale', 'Calculated scale (1 page unit = X real units)')}: 1:
            {formatRatio(preview.scale.ratio)} ({preview.scale.unit})
          </Text>
        )}
        {error && (
          <Text size="sm" c="red" role="alert">
            {error}
          </Text>
        )}
        <Group justify="flex-end">
          <Button onClick={apply}>{t('viewer.ruler.applyCalibration', 'Apply Calibration')}</Button>
        </Group>
      </Stack>
    </Modal>
  );
}
