import { Group, NumberInput, Select, Stack, Text, TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { labelColorFor } from '../shared/labelColor';
import { PositionGrid } from '../shared/PositionGrid';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { usePageImage } from '../shared/usePageImage';
import { firstNumberedPage, PAGE_NUMBER_MARGINS, type AddPageNumbersParameters } from './operation';

type Props = ToolSettingsProps<AddPageNumbersParameters> & {
  /** The first file to be numbered; its page appears under the position grid. */
  previewFile?: File | null;
  /** As an automation step: the position and pages first, then the appearance, each under its heading. */
  asAutomationStep?: boolean;
};

const whole = (value: string | number, fallback: number) => {
  const number = typeof value === 'number' ? value : Number.parseInt(value, 10);
  return Number.isFinite(number) ? Math.trunc(number) : fallback;
};

export default function AddPageNumbersSettings({
  parameters,
  onParameterChange,
  disabled,
  previewFile,
  asAutomationStep = false,
}: Props) {
  const { t } = useTranslation();
  const page = usePageImage(previewFile, firstNumberedPage(parameters.pagesToNumber));
  const pagesToNumber = (
    <TextInput
      label={t('addPageNumbers.pagesToNumber', 'Pages to number')}
      placeholder={t('addPageNumbers.pagesToNumberPlaceholder', 'All pages, or e.g. 1,3,5-8')}
      value={parameters.pagesToNumber}
      disabled={disabled}
      onChange={(event) => onParameterChange('pagesToNumber', event.currentTarget.value)}
    />
  );
  return (
    <Stack gap="sm">
      {asAutomationStep && (
        <Text size="sm" fw={600}>
          {t('addPageNumbers.automation.positionAndPages', 'Position & Pages')}
        </Text>
      )}
      <Group justify="center">
        <PositionGrid
          value={parameters.position}
          onChange={(position) => onParameterChange('position', position)}
          disabled={disabled}
          labelColor={page ? labelColorFor(page.pixels) : 'inherit'}
          background={
            page ? (
              <img src={page.url} alt="" style={{ width: '100%', height: '100%', objectFit: 'fill' }} />
            ) : null
          }
        />
      </Group>
      {asAutomationStep && (
        <>
          {pagesToNumber}
          <Text size="sm" fw={600}>
            {t('addPageNumbers.automation.appearance', 'Customize Appearance')}
          </Text>
        </>
      )}
      <Select
        label={t('addPageNumbers.margin', 'Margin')}
        value={parameters.customMargin}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onParameterChange('customMargin', value)}
        data={PAGE_NUMBER_MARGINS.map((margin) => ({
          value: margin,
          label: {
            small: t('addPageNumbers.margins.small', 'Small'),
            medium: t('addPageNumbers.margins.medium', 'Medium'),
            large: t('addPageNumbers.margins.large', 'Large'),
            'x-large': t('addPageNumbers.margins.xLarge', 'Extra Large'),
          }[margin],
        }))}
      />
      <Select
        label={t('addPageNumbers.font', 'Font')}
        value={parameters.fontType}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onParameterChange('fontType', value)}
        data={[
          { value: 'times', label: 'Times Roman' },
          { value: 'helvetica', label: 'Helvetica' },
          { value: 'courier', label: 'Courier New' },
        ]}
      />
      <Group grow>
        <NumberInput
          label={t('addPageNumbers.fontSize', 'Font size')}
          value={parameters.fontSize}
          min={1}
          disabled={disabled}
          onChange={(value) => onParameterChange('fontSize', whole(value, 0))}
        />
        <NumberInput
          label={t('addPageNumbers.startingNumber', 'Starting number')}
          value={parameters.startingNumber}
          min={1}
          disabled={disabled}
          onChange={(value) => onParameterChange('startingNumber', whole(value, 0))}
        />
      </Group>
      {!asAutomationStep && pagesToNumber}
      <TextInput
        label={t('addPageNumbers.customText', 'Custom text')}
        placeholder={t('addPageNumbers.customTextPlaceholder', 'e.g. Page {n}')}
        value={parameters.customText}
        disabled={disabled}
        onChange={(event) => onParameterChange('customText', event.currentTarget.value)}
      />
      <NumberInput
        label={t('addPageNumbers.zeroPad', 'Zero padding width')}
        description={t('addPageNumbers.zeroPadDesc', '0 switches padding off.')}
        value={parameters.zeroPad}
        min={0}
        disabled={disabled}
        onChange={(value) => onParameterChange('zeroPad', Math.max(0, whole(value, 0)))}
      />
    </Stack>
  );
}
