import { ColorInput, Select, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import {
  HIGH_CONTRAST_COMBINATIONS,
  REPLACE_COLOR_OPTIONS,
  type ReplaceColorOption,
  type ReplaceColorParameters,
} from './parameters';

export default function ReplaceColorSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ReplaceColorParameters>) {
  const { t } = useTranslation();
  const option = parameters.replaceAndInvertOption;
  return (
    <Stack gap="sm">
      <Select
        label={t('replaceColor.option', 'Color option')}
        allowDeselect={false}
        disabled={disabled}
        value={option}
        data={REPLACE_COLOR_OPTIONS.map((entry) => ({
          value: entry.value,
          label: tableText(`replaceColor.options.${entry.value}`, entry.label),
        }))}
        onChange={(value) =>
          value && onParameterChange('replaceAndInvertOption', value as ReplaceColorOption)
        }
      />
      {option === 'HIGH_CONTRAST_COLOR' && (
        <Select
          label={t('replaceColor.combination', 'Color combination')}
          allowDeselect={false}
          disabled={disabled}
          value={parameters.highContrastColorCombination}
          data={HIGH_CONTRAST_COMBINATIONS.map((entry) => ({
            value: entry.value,
            label: tableText(`replaceColor.combinations.${entry.value}`, entry.label),
          }))}
          onChange={(value) => value && onParameterChange('highContrastColorCombination', value)}
        />
      )}
      {option === 'CUSTOM_COLOR' && (
        <>
          <ColorInput
            label={t('replaceColor.textColor', 'Text color')}
            disabled={disabled}
            value={parameters.textColor}
            onChange={(value) => onParameterChange('textColor', value)}
          />
          <ColorInput
            label={t('replaceColor.backgroundColor', 'Background color')}
            disabled={disabled}
            value={parameters.backGroundColor}
            onChange={(value) => onParameterChange('backGroundColor', value)}
          />
        </>
      )}
    </Stack>
  );
}
