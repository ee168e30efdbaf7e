import { Checkbox, NumberInput, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { RemoveBlanksParameters } from './operation';

const numberOr = (value: string | number, fallback: number) => {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? number : fallback;
};

export default function RemoveBlanksSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<RemoveBlanksParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <NumberInput
        label={t('removeBlanks.threshold', 'Pixel whiteness threshold')}
        description={t(
          'removeBlanks.thresholdDesc',
          'How white a pixel must be to count as white (0 to 255).',
        )}
        value={parameters.threshold}
        min={0}
        max={255}
        allowDecimal={false}
        disabled={disabled}
        onChange={(value) => onParameterChange('threshold', numberOr(value, Number.NaN))}
      />
      <NumberInput
        label={t('removeBlanks.whitePercent', 'White percentage')}
        description={t('removeBlanks.whitePercentDesc', 'Share of white pixels that makes a page blank.')}
        value={parameters.whitePercent}
        min={0.1}
        max={100}
        step={0.1}
        decimalScale={1}
        suffix="%"
        disabled={disabled}
        onChange={(value) => onParameterChange('whitePercent', numberOr(value, Number.NaN))}
      />
      <Checkbox
        label={t('removeBlanks.includeBlankPages', 'Include detected blank pages')}
        checked={parameters.includeBlankPages}
        disabled={disabled}
        onChange={(event) => onParameterChange('includeBlankPages', event.currentTarget.checked)}
      />
    </Stack>
  );
}
