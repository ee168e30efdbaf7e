import { ActionIcon, Group, Stack, Text } from '@mantine/core';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { usePageImage } from '../shared/usePageImage';
import { applyColorTransform, type ColorAdjustments } from './colorTransform';

/** The first page of one of the files, as the adjustments will leave it. */
export function LivePreview({
  files,
  adjustments,
}: {
  files: readonly File[];
  adjustments: ColorAdjustments;
}) {
  const { t } = useTranslation();
  const [index, setIndex] = useState(0);
  const current = files.length === 0 ? null : files[Math.min(index, files.length - 1)]!;
  const page = usePageImage(current, 1, 0.6);
  const canvas = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const target = canvas.current;
    if (!page || !target) return;
    const copy = new ImageData(
      new Uint8ClampedArray(page.pixels.data),
      page.pixels.width,
      page.pixels.height,
    );
    applyColorTransform(copy.data, adjustments);
    target.width = copy.width;
    target.height = copy.height;
    target.getContext('2d')?.putImageData(copy, 0, 0);
  }, [page, adjustments]);

  if (!current) {
    return (
      <Text size="sm" c="dimmed" ta="center" p="sm">
        {t('adjustContrast.noPreview', 'Select a PDF to preview')}
      </Text>
    );
  }
  const step = (by: number) => setIndex((now) => (now + by + files.length) % files.length);
  return (
    <Stack gap={4} align="center" p="sm" data-testid="adjust-contrast-preview">
      <canvas ref={canvas} style={{ maxWidth: '100%', maxHeight: 260, boxShadow: '0 0 0 1px #ccc' }} />
      {files.length > 1 ? (
        <Group gap="xs">
          <ActionIcon
            variant="subtle"
            aria-label={t('adjustContrast.previous', 'Previous')}
            onClick={() => step(-1)}
          >
            <ChevronLeft size={16} />
          </ActionIcon>
          <Text size="xs">
            {t('adjustContrast.previewPosition', '{{current}} of {{total}}', {
              current: Math.min(index, files.length - 1) + 1,
              total: files.length,
            })}
          </Text>
          <ActionIcon variant="subtle" aria-label={t('adjustContrast.next', 'Next')} onClick={() => step(1)}>
            <ChevronRight size={16} />
          </ActionIcon>
        </Group>
      ) : null}
    </Stack>
  );
}
