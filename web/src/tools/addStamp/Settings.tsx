import {
  Button,
  ColorInput,
  FileInput,
  Menu,
  NumberInput,
  SegmentedControl,
  Select,
  SimpleGrid,
  Slider,
  Stack,
  Text,
  Textarea,
  TextInput,
} from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { ALPHABETS, readFontSize } from '../watermark/textOptions';
import { STAMP_TEMPLATES, type AddStampParameters, type StampMargin, type StampType } from './parameters';

type Props = ToolSettingsProps<AddStampParameters>;

// Cells top row first: the grid's 7 8 9 sit at the top of the page.
const GRID = [7, 8, 9, 4, 5, 6, 1, 2, 3];

export function StampContentSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <SegmentedControl
        fullWidth
        disabled={disabled}
        value={parameters.stampType}
        data={[
          { value: 'text', label: t('addStamp.type.text', 'Text') },
          { value: 'image', label: t('addStamp.type.image', 'Image') },
        ]}
        onChange={(value) => onParameterChange('stampType', value as StampType)}
      />
      {parameters.stampType === 'text' ? (
        <>
          <Textarea
            label={t('addStamp.text', 'Stamp text')}
            autosize
            minRows={2}
            disabled={disabled}
            value={parameters.stampText}
            onChange={(event) => onParameterChange('stampText', event.currentTarget.value)}
          />
          <Menu>
            <Menu.Target>
              <Button variant="light" disabled={disabled}>
                {t('addStamp.templates', 'Templates')}
              </Button>
            </Menu.Target>
            <Menu.Dropdown>
              {STAMP_TEMPLATES.map((template) => (
                <Menu.Item
                  key={template.key}
                  onClick={() => {
                    onParameterChange('stampText', template.text);
                    onParameterChange('position', template.position);
                  }}
                >
                  {tableText(`addStamp.template.${template.key}`, template.label)}
                </Menu.Item>
              ))}
            </Menu.Dropdown>
          </Menu>
          <Select
            label={t('addStamp.alphabet', 'Alphabet')}
            allowDeselect={false}
            disabled={disabled}
            value={parameters.alphabet}
            data={ALPHABETS.map((option) => ({ value: option.value, label: option.label }))}
            onChange={(value) => value && onParameterChange('alphabet', value)}
          />
        </>
      ) : (
        <FileInput
          label={t('addStamp.image', 'Stamp image')}
          accept="image/*"
          clearable
          disabled={disabled}
          value={parameters.stampImage}
          onChange={(file) => onParameterChange('stampImage', file)}
        />
      )}
      <TextInput
        label={t('addStamp.pageNumbers', 'Page Selection (e.g. 1,3,2 or 4-8,2,10-12 or 2n-1)')}
        disabled={disabled}
        value={parameters.pageNumbers}
        onChange={(event) => onParameterChange('pageNumbers', event.currentTarget.value)}
      />
    </Stack>
  );
}

export function StampPlacementSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const custom = parameters.overrideX !== -1 || parameters.overrideY !== -1;
  return (
    <Stack gap="sm">
      <Text size="sm">{t('addStamp.position', 'Position')}</Text>
      <SimpleGrid cols={3} spacing={4} w={150}>
        {GRID.map((cell) => (
          <Button
            key={cell}
            size="compact-sm"
            variant={!custom && parameters.position === cell ? 'filled' : 'default'}
            disabled={disabled}
            aria-label={t('addStamp.cell', 'Position {{cell}}', { cell })}
            onClick={() => {
              onParameterChange('position', cell);
              onParameterChange('overrideX', -1);
              onParameterChange('overrideY', -1);
            }}
          >
            {cell}
          </Button>
        ))}
      </SimpleGrid>
      <SimpleGrid cols={2}>
        <NumberInput
          label={t('addStamp.overrideX', 'Custom X (pt)')}
          disabled={disabled}
          value={parameters.overrideX}
          onChange={(value) => onParameterChange('overrideX', Number(value))}
        />
        <NumberInput
          label={t('addStamp.overrideY', 'Custom Y (pt)')}
          disabled={disabled}
          value={parameters.overrideY}
          onChange={(value) => onParameterChange('overrideY', Number(value))}
        />
      </SimpleGrid>
      <Select
        label={t('addStamp.margin', 'Margin')}
        allowDeselect={false}
        disabled={disabled}
        value={parameters.customMargin}
        data={[
          { value: 'small', label: t('addStamp.marginSmall', 'Small') },
          { value: 'medium', label: t('addStamp.marginMedium', 'Medium') },
          { value: 'large', label: t('addStamp.marginLarge', 'Large') },
          { value: 'x-large', label: t('addStamp.marginXLarge', 'Extra large') },
        ]}
        onChange={(value) => value && onParameterChange('customMargin', value as StampMargin)}
      />
    </Stack>
  );
}

export function StampFormatSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <NumberInput
        label={t('addStamp.fontSize', 'Size')}
        min={1}
        disabled={disabled}
        value={parameters.fontSize}
        onChange={(value) => onParameterChange('fontSize', readFontSize(value))}
      />
      <NumberInput
        label={t('addStamp.rotation', 'Rotation (degrees)')}
        min={-360}
        max={360}
        clampBehavior="strict"
        disabled={disabled}
        value={parameters.rotation}
        onChange={(value) => onParameterChange('rotation', Number(value) || 0)}
      />
      <Text size="sm">{t('addStamp.opacity', 'Opacity (%)')}</Text>
      <Slider
        min={0}
        max={100}
        disabled={disabled}
        value={parameters.opacity}
        onChange={(value) => onParameterChange('opacity', value)}
      />
      {parameters.stampType === 'text' && (
        <ColorInput
          label={t('addStamp.colour', 'Color')}
          disabled={disabled}
          value={parameters.customColor}
          onChange={(value) => onParameterChange('customColor', value)}
        />
      )}
    </Stack>
  );
}

export default function AddStampSettings(props: Props) {
  return (
    <Stack gap="md">
      <StampContentSettings {...props} />
      <StampPlacementSettings {...props} />
      <StampFormatSettings {...props} />
    </Stack>
  );
}
