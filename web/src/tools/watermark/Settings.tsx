import {
  ColorInput,
  FileInput,
  NumberInput,
  SegmentedControl,
  Select,
  Slider,
  Stack,
  Switch,
  Text,
  Textarea,
} from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { WatermarkParameters, WatermarkType } from './parameters';
import { ALPHABETS, readFontSize, withoutEmoji } from './textOptions';

type Props = ToolSettingsProps<WatermarkParameters>;

export function WatermarkTypeSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  return (
    <SegmentedControl
      fullWidth
      disabled={disabled}
      value={parameters.watermarkType ?? ''}
      data={[
        { value: 'text', label: t('watermark.type.text', 'Text') },
        { value: 'image', label: t('watermark.type.image', 'Image') },
      ]}
      onChange={(value) => onParameterChange('watermarkType', value as WatermarkType)}
      data-testid="watermark-type"
    />
  );
}

export function WatermarkContentSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  if (parameters.watermarkType === 'image') {
    return (
      <FileInput
        label={t('watermark.image.label', 'Watermark image')}
        accept="image/*"
        clearable
        disabled={disabled}
        value={parameters.watermarkImage}
        onChange={(file) => onParameterChange('watermarkImage', file)}
      />
    );
  }
  return (
    <Stack gap="sm">
      <Textarea
        label={t('watermark.text.label', 'Watermark text')}
        autosize
        minRows={2}
        disabled={disabled}
        value={parameters.watermarkText}
        onChange={(event) => onParameterChange('watermarkText', withoutEmoji(event.currentTarget.value))}
      />
      <Select
        label={t('watermark.alphabet', 'Alphabet')}
        allowDeselect={false}
        disabled={disabled}
        value={parameters.alphabet}
        data={ALPHABETS.map((option) => ({ value: option.value, label: option.label }))}
        onChange={(value) => value && onParameterChange('alphabet', value)}
      />
    </Stack>
  );
}

export function WatermarkFormatSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const image = parameters.watermarkType === 'image';
  return (
    <Stack gap="sm">
      <NumberInput
        label={image ? t('watermark.size.px', 'Size (px)') : t('watermark.size.pt', 'Font size (pt)')}
        min={1}
        disabled={disabled}
        value={parameters.fontSize}
        onChange={(value) => onParameterChange('fontSize', readFontSize(value))}
      />
      <NumberInput
        label={t('watermark.rotation', 'Rotation (degrees)')}
        min={-360}
        max={360}
        clampBehavior="strict"
        disabled={disabled}
        value={parameters.rotation}
        onChange={(value) => onParameterChange('rotation', Number(value) || 0)}
      />
      <Text size="sm">{t('watermark.opacity', 'Opacity (%)')}</Text>
      <Slider
        min={0}
        max={100}
        disabled={disabled}
        value={parameters.opacity}
        label={(value) => `${value}%`}
        onChange={(value) => onParameterChange('opacity', value)}
      />
      <NumberInput
        label={t('watermark.widthSpacer', 'Horizontal spacing (px)')}
        min={0}
        max={200}
        clampBehavior="strict"
        disabled={disabled}
        value={parameters.widthSpacer}
        onChange={(value) => onParameterChange('widthSpacer', Number(value) || 0)}
      />
      <NumberInput
        label={t('watermark.heightSpacer', 'Vertical spacing (px)')}
        min={0}
        max={200}
        clampBehavior="strict"
        disabled={disabled}
        value={parameters.heightSpacer}
        onChange={(value) => onParameterChange('heightSpacer', Number(value) || 0)}
      />
      {!image && (
        <ColorInput
          label={t('watermark.colour', 'Color')}
          disabled={disabled}
          value={parameters.customColor}
          onChange={(value) => onParameterChange('customColor', value)}
        />
      )}
      <Switch
        label={t('watermark.convertPDFToImage', 'Flatten PDF pages to images')}
        disabled={disabled}
        checked={parameters.convertPDFToImage}
        onChange={(event) => onParameterChange('convertPDFToImage', event.currentTarget.checked)}
      />
    </Stack>
  );
}

/** Every watermark setting in one form, for an automation step. */
export default function WatermarkSettings(props: Props) {
  return (
    <Stack gap="md">
      <WatermarkTypeSettings {...props} />
      {props.parameters.watermarkType && <WatermarkContentSettings {...props} />}
      {props.parameters.watermarkType && <WatermarkFormatSettings {...props} />}
    </Stack>
  );
}
