import { SegmentedControl, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { IMAGE_FORMATS, imageFormatOf, type ExtractImagesParameters } from './operation';

export default function ExtractImagesSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ExtractImagesParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap={4}>
      <Text size="sm" fw={500}>
        {t('extractImages.format', 'Image format')}
      </Text>
      <SegmentedControl
        fullWidth
        value={imageFormatOf(parameters.format)}
        disabled={disabled}
        onChange={(value) => onParameterChange('format', value)}
        data={IMAGE_FORMATS.map((format) => ({ value: format, label: format.toUpperCase() }))}
      />
    </Stack>
  );
}
