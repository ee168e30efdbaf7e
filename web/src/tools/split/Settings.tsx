import { Select, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { splitMethodText } from './methods';
import { SplitMethodSettings } from './MethodSettings';
import { SPLIT_METHODS, type SplitParameters } from './operation';

/** Split as one form: the method, then its fields (automation steps use this). */
export default function SplitSettings(props: ToolSettingsProps<SplitParameters>) {
  const { t } = useTranslation();
  const { parameters, onParameterChange, disabled } = props;
  return (
    <Stack gap="sm">
      <Select
        label={t('split.method.label', 'Split method')}
        value={parameters.method === '' ? null : parameters.method}
        disabled={disabled}
        onChange={(value) => onParameterChange('method', (value ?? '') as SplitParameters['method'])}
        data={SPLIT_METHODS.map((method) => {
          const text = splitMethodText(t, method);
          return { value: method, label: `${text.prefix} ${text.name}` };
        })}
      />
      <SplitMethodSettings {...props} />
    </Stack>
  );
}
