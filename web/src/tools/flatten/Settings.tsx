import { NumberInput, Stack, Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { FLATTEN_DPI_RANGE, type FlattenParameters } from './parameters';

export default function FlattenSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<FlattenParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Switch
        label={t('flatten.flattenOnlyForms', 'Flatten only forms')}
        disabled={disabled}
        checked={parameters.flattenOnlyForms}
        onChange={(event) => onParameterChange('flattenOnlyForms', event.currentTarget.checked)}
      />
      {!parameters.flattenOnlyForms && (
        <NumberInput
          label={t('flatten.renderDpi', 'Render resolution (DPI)')}
          placeholder={t('flatten.renderDpiPlaceholder', 'Server default')}
          {...FLATTEN_DPI_RANGE}
          clampBehavior="blur"
          disabled={disabled}
          value={parameters.renderDpi ?? ''}
          onChange={(value) => onParameterChange('renderDpi', value === '' ? undefined : Number(value))}
        />
      )}
    </Stack>
  );
}
