import { Button, Group, NumberInput, Stack, Switch, Text } from '@mantine/core';
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { PageField } from '../shared/PageField';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { usePageImage } from '../shared/usePageImage';
import { CropPreview } from './CropPreview';
import { A4_PAGE, clampCropArea, isInitialArea, isWholePage, previewBounds, type CropArea } from './geometry';
import type { CropParameters } from './operation';

type Props = ToolSettingsProps<CropParameters> & {
  /** The file whose first page is shown to draw the area on; the automation form has none. */
  previewFile?: File | null;
};

export default function CropSettings({ parameters, onParameterChange, disabled, previewFile }: Props) {
  const { t } = useTranslation();
  const page = usePageImage(previewFile, 1, 0.5);
  const pageWidth = page?.pageWidth ?? A4_PAGE.width;
  const pageHeight = page?.pageHeight ?? A4_PAGE.height;
  const bounds = useMemo(() => previewBounds(pageWidth, pageHeight), [pageWidth, pageHeight]);
  const area = parameters.cropArea;
  const setArea = (next: CropArea) =>
    onParameterChange('cropArea', clampCropArea(next, pageWidth, pageHeight));
  const wholePage = { x: 0, y: 0, width: pageWidth, height: pageHeight };

  // A fresh panel starts on the whole page of the file it is shown, not on a guessed A4.
  useEffect(() => {
    if (page && isInitialArea(area))
      onParameterChange('cropArea', { x: 0, y: 0, width: page.pageWidth, height: page.pageHeight });
    // Only a newly read page decides this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [page]);

  const coordinate = (key: keyof CropArea, label: string) => (
    <NumberInput
      label={label}
      value={area[key]}
      step={0.1}
      decimalScale={1}
      fixedDecimalScale
      disabled={disabled}
      onChange={(value) => {
        const number = typeof value === 'number' ? value : Number.parseFloat(value);
        if (Number.isFinite(number)) setArea({ ...area, [key]: number });
      }}
    />
  );

  return (
    <Stack gap="sm">
      <Switch
        label={t('crop.autoCrop', 'Auto-crop whitespace')}
        checked={parameters.autoCrop}
        disabled={disabled}
        onChange={(event) => onParameterChange('autoCrop', event.currentTarget.checked)}
      />
      {!parameters.autoCrop ? (
        <>
          {previewFile && page ? (
            <Group justify="center">
              <CropPreview
                imageUrl={page.url}
                bounds={bounds}
                area={area}
                disabled={disabled}
                onChange={setArea}
              />
            </Group>
          ) : null}
          {previewFile ? (
            <Button
              variant="light"
              disabled={disabled || isWholePage(area, pageWidth, pageHeight)}
              onClick={() => setArea(wholePage)}
            >
              {t('crop.reset', 'Reset to full PDF')}
            </Button>
          ) : (
            <Stack gap={4}>
              <Text size="xs" c="dimmed">
                {t(
                  'crop.automation.note',
                  'Enter crop coordinates in PDF points. Origin (0,0) is at bottom-left. These values will be applied to all PDFs processed in this automation.',
                )}
              </Text>
              <Text size="xs" c="dimmed">
                {t(
                  'crop.automation.reference',
                  'Reference: A4 page is 595.28 × 841.89 points (210mm × 297mm). 1 inch = 72 points.',
                )}
              </Text>
            </Stack>
          )}
          <Group grow>
            {coordinate('x', t('crop.x', 'X Position'))}
            {coordinate('y', t('crop.y', 'Y Position'))}
          </Group>
          <Group grow>
            {coordinate('width', t('crop.width', 'Width'))}
            {coordinate('height', t('crop.height', 'Height'))}
          </Group>
        </>
      ) : null}
      <PageField
        label={t('crop.pageNumbers', 'Pages to Crop')}
        value={parameters.pageNumbers}
        disabled={disabled}
        onChange={(value) => onParameterChange('pageNumbers', value)}
        invalidText={t('crop.invalidPages', 'Invalid page selection. Use e.g. 1, 3, 5-8 or all.')}
      />
    </Stack>
  );
}
