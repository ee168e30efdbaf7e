import { Checkbox, Group, NumberInput, SegmentedControl, Select, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { LayoutPreview } from './LayoutPreview';
import { DEFAULT_PAGES_PER_SHEET, layoutProblems, type PageLayoutParameters } from './operation';

type NumericKey =
  | 'rows'
  | 'cols'
  | 'innerMargin'
  | 'topMargin'
  | 'bottomMargin'
  | 'leftMargin'
  | 'rightMargin'
  | 'borderWidth';

export default function PageLayoutSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<PageLayoutParameters>) {
  const { t } = useTranslation();
  const problems = layoutProblems(parameters);
  const number = (key: NumericKey, label: string, min: number, error?: string) => (
    <NumberInput
      label={label}
      value={parameters[key]}
      min={min}
      disabled={disabled}
      error={error}
      onChange={(value) => {
        const parsed = typeof value === 'number' ? value : Number.parseFloat(value);
        onParameterChange(key, Number.isFinite(parsed) ? parsed : min);
      }}
    />
  );
  const segmented = <K extends 'mode' | 'orientation' | 'arrangement' | 'readingDirection'>(
    key: K,
    label: string,
    data: Array<{ value: PageLayoutParameters[K]; label: string }>,
  ) => (
    <Stack gap={4}>
      <Text size="sm" fw={500}>
        {label}
      </Text>
      <SegmentedControl
        fullWidth
        value={parameters[key]}
        disabled={disabled}
        onChange={(value) => onParameterChange(key, value as PageLayoutParameters[K])}
        data={data}
      />
    </Stack>
  );
  const topBottom = problems.topBottom
    ? t('pageLayout.errors.topBottom', 'Top/Bottom margins are too large for this page size.')
    : undefined;
  const leftRight = problems.leftRight
    ? t('pageLayout.errors.leftRight', 'Left/Right margins are too large for this page size.')
    : undefined;
  return (
    <Stack gap="sm">
      <Group justify="center">
        <LayoutPreview parameters={parameters} />
      </Group>
      {segmented('mode', t('pageLayout.mode', 'Layout'), [
        { value: 'DEFAULT', label: t('pageLayout.modes.default', 'Pages per sheet') },
        { value: 'CUSTOM', label: t('pageLayout.modes.custom', 'Rows and columns') },
      ])}
      {parameters.mode === 'DEFAULT' ? (
        <Select
          label={t('pageLayout.pagesPerSheet', 'Pages per sheet')}
          value={String(parameters.pagesPerSheet)}
          allowDeselect={false}
          disabled={disabled}
          onChange={(value) => value && onParameterChange('pagesPerSheet', Number(value))}
          data={DEFAULT_PAGES_PER_SHEET.map((count) => String(count))}
        />
      ) : (
        <Group grow>
          {number('rows', t('pageLayout.rows', 'Rows'), 1)}
          {number('cols', t('pageLayout.cols', 'Columns'), 1)}
        </Group>
      )}
      {segmented('orientation', t('pageLayout.orientation', 'Orientation'), [
        { value: 'PORTRAIT', label: t('pageLayout.portrait', 'Portrait') },
        { value: 'LANDSCAPE', label: t('pageLayout.landscape', 'Landscape') },
      ])}
      {segmented('arrangement', t('pageLayout.arrangement', 'Arrangement'), [
        { value: 'BY_ROWS', label: t('pageLayout.byRows', 'By rows') },
        { value: 'BY_COLUMNS', label: t('pageLayout.byColumns', 'By columns') },
      ])}
      {segmented('readingDirection', t('pageLayout.readingDirection', 'Reading direction'), [
        { value: 'LTR', label: t('pageLayout.ltr', 'Left to right') },
        { value: 'RTL', label: t('pageLayout.rtl', 'Right to left') },
      ])}
      <Group grow>
        {number('topMargin', t('pageLayout.topMargin', 'Top margin'), 0, topBottom)}
        {number('bottomMargin', t('pageLayout.bottomMargin', 'Bottom margin'), 0, topBottom)}
      </Group>
      <Group grow>
        {number('leftMargin', t('pageLayout.leftMargin', 'Left margin'), 0, leftRight)}
        {number('rightMargin', t('pageLayout.rightMargin', 'Right margin'), 0, leftRight)}
      </Group>
      {number(
        'innerMargin',
        t('pageLayout.innerMargin', 'Inner margin'),
        0,
        problems.inner && parameters.innerMargin > 0
          ? t('pageLayout.errors.inner', 'Inner margin is too large for the selected layout.')
          : undefined,
      )}
      <Checkbox
        label={t('pageLayout.addBorder', 'Add borders')}
        checked={parameters.addBorder}
        disabled={disabled}
        onChange={(event) => onParameterChange('addBorder', event.currentTarget.checked)}
      />
      {parameters.addBorder
        ? number('borderWidth', t('pageLayout.borderWidth', 'Border thickness'), 1)
        : null}
    </Stack>
  );
}
