import { Group, NumberInput, SegmentedControl, Slider, Stack, Switch, Text, Tooltip } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import { useImageMagickEnabled } from './imageMagick';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { levelForThreshold, qualityHint, thresholdForLevel, type CompressParameters } from './parameters';

export default function CompressSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<CompressParameters>) {
  const { t } = useTranslation();
  const lineArtAvailable = useImageMagickEnabled();
  const hint = qualityHint(parameters.compressionLevel);
  const lineArtSwitch = (
    <Switch
      label={t('compress.lineArt', 'Convert images to line art (bilevel)')}
      disabled={disabled || !lineArtAvailable}
      checked={parameters.lineArt}
      onChange={(event) => onParameterChange('lineArt', event.currentTarget.checked)}
    />
  );
  return (
    <Stack gap="sm">
      <SegmentedControl
        fullWidth
        disabled={disabled}
        value={parameters.compressionMethod}
        data={[
          { value: 'quality', label: t('compress.method.quality', 'Quality') },
          { value: 'filesize', label: t('compress.method.filesize', 'File Size') },
        ]}
        onChange={(value) =>
          onParameterChange('compressionMethod', value as CompressParameters['compressionMethod'])
        }
      />
      {parameters.compressionMethod === 'quality' ? (
        <Stack gap={4}>
          <Text size="sm">{t('compress.level', 'Compression level')}</Text>
          <Slider
            min={1}
            max={9}
            step={1}
            marks={[1, 3, 5, 7, 9].map((value) => ({ value, label: String(value) }))}
            disabled={disabled}
            value={parameters.compressionLevel}
            onChange={(value) => onParameterChange('compressionLevel', value)}
            data-testid="compress-level"
          />
          <Text size="xs" c="dimmed" mt="md">
            {tableText(hint.key, hint.text)}
          </Text>
        </Stack>
      ) : (
        <Group align="end" grow>
          <NumberInput
            label={t('compress.fileSize', 'Desired file size')}
            min={0}
            decimalScale={2}
            disabled={disabled}
            value={parameters.fileSizeValue}
            onChange={(value) => onParameterChange('fileSizeValue', String(value))}
          />
          <SegmentedControl
            disabled={disabled}
            value={parameters.fileSizeUnit}
            data={['KB', 'MB']}
            onChange={(value) =>
              onParameterChange('fileSizeUnit', value as CompressParameters['fileSizeUnit'])
            }
          />
        </Group>
      )}
      <Switch
        label={t('compress.grayscale', 'Apply Grayscale for compression')}
        disabled={disabled}
        checked={parameters.grayscale}
        onChange={(event) => onParameterChange('grayscale', event.currentTarget.checked)}
      />
      <Switch
        label={t('compress.linearize', 'Linearize PDF for fast web viewing')}
        disabled={disabled}
        checked={parameters.linearize}
        onChange={(event) => onParameterChange('linearize', event.currentTarget.checked)}
      />
      {lineArtAvailable ? (
        lineArtSwitch
      ) : (
        <Tooltip
          label={t('compress.lineArtUnavailable', 'ImageMagick is not installed or enabled on this server')}
        >
          <div>{lineArtSwitch}</div>
        </Tooltip>
      )}
      {parameters.lineArt && lineArtAvailable && (
        <Stack gap={4}>
          <Text size="sm">{t('compress.lineArtDetail', 'Detail level')}</Text>
          <Slider
            min={1}
            max={5}
            step={1}
            disabled={disabled}
            value={levelForThreshold(parameters.lineArtThreshold)}
            onChange={(level) => onParameterChange('lineArtThreshold', thresholdForLevel(level))}
          />
          <Text size="sm" mt="md">
            {t('compress.lineArtEdge', 'Edge emphasis')}
          </Text>
          <SegmentedControl
            disabled={disabled}
            value={String(parameters.lineArtEdgeLevel)}
            data={[
              { value: '1', label: t('compress.edge.gentle', 'Gentle') },
              { value: '2', label: t('compress.edge.balanced', 'Balanced') },
              { value: '3', label: t('compress.edge.strong', 'Strong') },
            ]}
            onChange={(value) => onParameterChange('lineArtEdgeLevel', Number(value) as 1 | 2 | 3)}
          />
        </Stack>
      )}
    </Stack>
  );
}
