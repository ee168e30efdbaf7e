// "Scale Settings": the scale in force, presets, a custom ratio and unit, and the way
// into calibration; also the label mode and clearing, which belong to the same tool.
import { Button, Group, Paper, Select, Stack, Text, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { rulerStore, useRulerState, type LabelMode } from './rulerStore';
import { formatScale, PRESET_RATIOS, scaleFromRatio } from './scale';
import { customScale } from './scaleForms';
import { UNITS, type Unit } from './units';

export function useUnitOptions() {
  const { t } = useTranslation();
  const labels: Record<Unit, string> = {
    m: t('viewer.ruler.unit.m', 'Meters (m)'),
    cm: t('viewer.ruler.unit.cm', 'Centimeters (cm)'),
    mm: t('viewer.ruler.unit.mm', 'Millimeters (mm)'),
    km: t('viewer.ruler.unit.km', 'Kilometers (km)'),
    ft: t('viewer.ruler.unit.ft', 'Feet (ft)'),
    in: t('viewer.ruler.unit.in', 'Inches (in)'),
    yd: t('viewer.ruler.unit.yd', 'Yards (yd)'),
    mi: t('viewer.ruler.unit.mi', 'Miles (mi)'),
  };
  return UNITS.map((unit) => ({ value: unit, label: labels[unit] }));
}

export function ScaleSettings() {
  const { t } = useTranslation();
  const ruler = useRulerState();
  const unitOptions = useUnitOptions();
  const [ratio, setRatio] = useState(() => (ruler.userScale?.ratio ? String(ruler.userScale.ratio) : ''));
  const [unit, setUnit] = useState<string>(ruler.userScale?.unit ?? 'm');
  const [error, setError] = useState<string | null>(null);

  const labelModeText: Record<LabelMode, string> = {
    'hide-small': t('viewer.ruler.showAllLabels', 'Show all labels'),
    'show-all': t('viewer.ruler.hideAllLabels', 'Hide all labels'),
    'hide-all': t('viewer.ruler.hideSmallLabels', 'Hide small labels'),
  };

  const apply = () => {
    const result = customScale(ratio, unit);
    if ('error' in result) {
      setError(result.error);
      return;
    }
    setError(null);
    rulerStore.setUserScale(result.scale);
  };

  const presetUnit: Unit = ruler.userScale?.unit ?? 'm';
  return (
    <Paper className="vq-ruler-settings" shadow="md" p="sm" withBorder data-testid="ruler-settings">
      <Stack gap={8}>
        <Text fw={600} size="sm">
          {t('viewer.ruler.settings', 'Scale Settings')}
        </Text>
        <div>
          <Text size="xs" c="dimmed">
            {t('viewer.ruler.activeScale', 'Active Scale')}
          </Text>
          <Text size="sm" data-testid="ruler-active-scale">
            {ruler.userScale
              ? formatScale(ruler.userScale)
              : t('viewer.ruler.noScale', 'No custom scale set')}
          </Text>
        </div>
        <Text size="xs" c="dimmed">
          {t('viewer.ruler.presets', 'Preset Scales')}
        </Text>
        <Group gap={4}>
          {PRESET_RATIOS.map((preset) => (
            <Button
              key={preset}
              size="compact-xs"
              variant="default"
              onClick={() => {
                setRatio(String(preset));
                setUnit(presetUnit);
                setError(null);
                rulerStore.setUserScale(scaleFromRatio(preset, presetUnit));
              }}
            >
              1:{preset}
            </Button>
          ))}
        </Group>
        <Text size="xs" c="dimmed">
          {t('viewer.ruler.customScale', 'Custom Scale')}
        </Text>
        <TextInput
          size="xs"
          label={t('viewer.ruler.ratio', 'Scale Ratio')}
          description={t('viewer.ruler.ratioHelp', 'Ratio: 1 page unit = X real-world units')}
          placeholder={t('viewer.ruler.ratioPlaceholder', 'e.g., 100 (1 page unit = 100 real units)')}
          inputMode="decimal"
          value={ratio}
          onChange={(event) => setRatio(event.currentTarget.value)}
        />
        <Select
          size="xs"
          label={t('viewer.ruler.unitLabel', 'Unit')}
          data={unitOptions}
          value={unit}
          allowDeselect={false}
          comboboxProps={{ withinPortal: false }}
          onChange={(value) => value && setUnit(value)}
        />
        {error && (
          <Text size="xs" c="red" role="alert">
            {error}
          </Text>
        )}
        <Group gap={4}>
          <Button size="xs" onClick={apply}>
            {t('viewer.ruler.applyScale', 'Apply Scale')}
          </Button>
          <Button
            size="xs"
            variant="default"
            onClick={() => {
              setRatio('');
              setUnit('m');
              setError(null);
              rulerStore.setUserScale(null);
            }}
          >
            {t('viewer.ruler.reset', 'Reset to Defaults')}
          </Button>
        </Group>
        <Button
          size="xs"
          variant={ruler.calibrating ? 'filled' : 'light'}
          title={t(
            'viewer.ruler.calibrateHelp',
            'Measure a known distance to calculate the scale automatically',
          )}
          onClick={() => (ruler.calibrating ? rulerStore.stopCalibration() : rulerStore.startCalibration())}
        >
          {ruler.calibrating
            ? t('viewer.ruler.calibrating', 'Calibrating')
            : t('viewer.ruler.calibrate', 'Calibrate')}
        </Button>
        <Group gap={4}>
          <Button size="compact-xs" variant="subtle" onClick={() => rulerStore.cycleLabelMode()}>
            {labelModeText[ruler.labelMode]}
          </Button>
          <Button
            size="compact-xs"
            variant="subtle"
            color="red"
            disabled={ruler.measurements.length === 0}
            onClick={() => rulerStore.clear()}
          >
            {t('viewer.ruler.clearAll', 'Clear all')}
          </Button>
        </Group>
      </Stack>
    </Paper>
  );
}
