import { NumberInput, Select, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { readScaleFactor, SCALE_PAGE_SIZES, type ScalePagesParameters } from './operation';

export default function ScalePagesSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ScalePagesParameters>) {
  const { t } = useTranslation();
  const keep = parameters.pageSize === 'KEEP';
  return (
    <Stack gap="sm">
      <Select
        label={t('scalePages.pageSize', 'Page size')}
        value={parameters.pageSize}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onParameterChange('pageSize', value)}
        data={SCALE_PAGE_SIZES.map((size) => ({
          value: size,
          label: size === 'KEEP' ? t('scalePages.keep', 'Keep Original Size') : size,
        }))}
      />
      <Select
        label={t('scalePages.orientation', 'Orientation')}
        value={parameters.orientation}
        allowDeselect={false}
        disabled={disabled || keep}
        onChange={(value) =>
          value && onParameterChange('orientation', value as ScalePagesParameters['orientation'])
        }
        data={[
          { value: 'PORTRAIT', label: t('scalePages.portrait', 'Portrait') },
          { value: 'LANDSCAPE', label: t('scalePages.landscape', 'Landscape') },
        ]}
      />
      <NumberInput
        label={t('scalePages.scaleFactor', 'Scale factor')}
        value={parameters.scaleFactor}
        min={0.1}
        max={10}
        step={0.1}
        decimalScale={2}
        disabled={disabled}
        onChange={(value) => onParameterChange('scaleFactor', readScaleFactor(value))}
      />
    </Stack>
  );
}
