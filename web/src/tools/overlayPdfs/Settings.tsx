import {
  ActionIcon,
  Button,
  FileButton,
  Group,
  NumberInput,
  SegmentedControl,
  Select,
  Stack,
  Text,
} from '@mantine/core';
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { alignedCounts, readCount, type OverlayMode, type OverlayPdfsParameters } from './operation';

export default function OverlayPdfsSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<OverlayPdfsParameters>) {
  const { t } = useTranslation();
  const fixedRepeat = parameters.overlayMode === 'FixedRepeatOverlay';
  const setFiles = (files: File[]) => {
    onParameterChange('overlayFiles', files);
    onParameterChange('counts', alignedCounts(parameters.overlayMode, files.length, parameters.counts));
  };
  const removeAt = (index: number) => {
    onParameterChange(
      'overlayFiles',
      parameters.overlayFiles.filter((_, position) => position !== index),
    );
    onParameterChange(
      'counts',
      alignedCounts(
        parameters.overlayMode,
        parameters.overlayFiles.length - 1,
        parameters.counts.filter((_, position) => position !== index),
      ),
    );
  };
  return (
    <Stack gap="sm">
      <Select
        label={t('overlayPdfs.mode', 'Overlay mode')}
        value={parameters.overlayMode}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => {
          if (!value) return;
          const mode = value as OverlayMode;
          onParameterChange('overlayMode', mode);
          onParameterChange('counts', alignedCounts(mode, parameters.overlayFiles.length, parameters.counts));
        }}
        data={[
          { value: 'SequentialOverlay', label: t('overlayPdfs.modes.sequential', 'Sequential Overlay') },
          { value: 'InterleavedOverlay', label: t('overlayPdfs.modes.interleaved', 'Interleaved Overlay') },
          { value: 'FixedRepeatOverlay', label: t('overlayPdfs.modes.fixedRepeat', 'Fixed Repeat Overlay') },
        ]}
      />
      <Stack gap={4}>
        <Text size="sm" fw={500}>
          {t('overlayPdfs.position', 'Overlay position')}
        </Text>
        <SegmentedControl
          fullWidth
          value={String(parameters.overlayPosition)}
          disabled={disabled}
          onChange={(value) => onParameterChange('overlayPosition', value === '1' ? 1 : 0)}
          data={[
            { value: '0', label: t('overlayPdfs.foreground', 'Foreground') },
            { value: '1', label: t('overlayPdfs.background', 'Background') },
          ]}
        />
      </Stack>
      <Stack gap={4}>
        <Text size="sm" fw={500}>
          {t('overlayPdfs.overlayFiles', 'Overlay files')}
        </Text>
        {parameters.overlayFiles.map((file, index) => (
          <Group key={`${file.name}-${index}`} gap="xs" wrap="nowrap" data-testid="overlay-file">
            <Text size="sm" style={{ flex: 1 }} truncate>
              {file.name} ({(file.size / 1024).toFixed(1)} KB)
            </Text>
            {fixedRepeat ? (
              <NumberInput
                w={80}
                size="xs"
                min={1}
                allowDecimal={false}
                aria-label={t('overlayPdfs.count', 'Count')}
                value={parameters.counts[index] ?? 1}
                disabled={disabled}
                onChange={(value) =>
                  onParameterChange(
                    'counts',
                    parameters.counts.map((count, position) =>
                      position === index ? readCount(value) : count,
                    ),
                  )
                }
              />
            ) : null}
            <ActionIcon
              variant="subtle"
              color="red"
              aria-label={t('overlayPdfs.remove', 'Remove')}
              disabled={disabled}
              onClick={() => removeAt(index)}
            >
              <X size={16} />
            </ActionIcon>
          </Group>
        ))}
        <FileButton
          multiple
          accept="application/pdf"
          onChange={(files) => setFiles([...parameters.overlayFiles, ...files])}
        >
          {(props) => (
            <Button variant="light" disabled={disabled} {...props}>
              {t('overlayPdfs.addFiles', 'Add overlay files')}
            </Button>
          )}
        </FileButton>
      </Stack>
    </Stack>
  );
}
