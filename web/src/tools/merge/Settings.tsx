import { Checkbox, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { MergeParameters } from './operation';

export default function MergeSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<MergeParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Checkbox
        label={t('merge.removeDigitalSignature', 'Remove digital signature in the merged file?')}
        checked={parameters.removeDigitalSignature}
        disabled={disabled}
        onChange={(event) => onParameterChange('removeDigitalSignature', event.currentTarget.checked)}
      />
      <Checkbox
        label={t('merge.generateTableOfContents', 'Generate table of contents in the merged file?')}
        checked={parameters.generateTableOfContents}
        disabled={disabled}
        onChange={(event) => onParameterChange('generateTableOfContents', event.currentTarget.checked)}
      />
    </Stack>
  );
}
