import { NumberInput, Select, Stack, Switch, TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { POSTER_PAGE_SIZES, SECTION_SPLIT_MODES, type SplitParameters } from './operation';

type Props = ToolSettingsProps<SplitParameters>;

/** Number fields whose text goes to the server unchanged; an emptied field stays empty (and invalid). */
function NumberText(props: {
  label: string;
  value: string;
  min: number;
  max: number;
  disabled?: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <NumberInput
      label={props.label}
      value={props.value}
      min={props.min}
      max={props.max}
      allowDecimal={false}
      disabled={props.disabled}
      onChange={(value) => props.onChange(value === '' ? '' : String(value))}
    />
  );
}

/** The fields of the chosen split method. */
export function SplitMethodSettings({ parameters, onParameterChange, disabled }: Props) {
  const { t } = useTranslation();
  const toggle = (
    key: 'includeMetadata' | 'allowDuplicates' | 'merge' | 'duplexMode' | 'rightToLeft',
    label: string,
  ) => (
    <Switch
      label={label}
      checked={parameters[key]}
      disabled={disabled}
      onChange={(event) => onParameterChange(key, event.currentTarget.checked)}
    />
  );
  switch (parameters.method) {
    case 'byPages':
      return (
        <TextInput
          label={t('split.pages.label', 'Pages')}
          placeholder={t('split.pages.placeholder', 'e.g. 1,3,5-10')}
          value={parameters.pages}
          disabled={disabled}
          onChange={(event) => onParameterChange('pages', event.currentTarget.value)}
        />
      );
    case 'byChapters':
      return (
        <Stack gap="sm">
          <NumberText
            label={t('split.chapters.bookmarkLevel', 'Bookmark level')}
            value={parameters.bookmarkLevel}
            min={0}
            max={100}
            disabled={disabled}
            onChange={(value) => onParameterChange('bookmarkLevel', value)}
          />
          {toggle('includeMetadata', t('split.chapters.includeMetadata', 'Include metadata'))}
          {toggle('allowDuplicates', t('split.chapters.allowDuplicates', 'Allow duplicate bookmarks'))}
        </Stack>
      );
    case 'bySections':
      return (
        <Stack gap="sm">
          <NumberText
            label={t('split.sections.horizontal', 'Horizontal divisions')}
            value={parameters.horizontalDivisions}
            min={0}
            max={300}
            disabled={disabled}
            onChange={(value) => onParameterChange('horizontalDivisions', value)}
          />
          <NumberText
            label={t('split.sections.vertical', 'Vertical divisions')}
            value={parameters.verticalDivisions}
            min={0}
            max={300}
            disabled={disabled}
            onChange={(value) => onParameterChange('verticalDivisions', value)}
          />
          <Select
            label={t('split.sections.mode', 'Split mode')}
            value={parameters.splitMode}
            disabled={disabled}
            allowDeselect={false}
            onChange={(value) => value && onParameterChange('splitMode', value)}
            data={SECTION_SPLIT_MODES.map((mode) => ({ value: mode, label: sectionModeLabel(t, mode) }))}
          />
          {parameters.splitMode === 'CUSTOM' ? (
            <TextInput
              label={t('split.sections.customPages', 'Custom pages')}
              value={parameters.customPages}
              disabled={disabled}
              onChange={(event) => onParameterChange('customPages', event.currentTarget.value)}
            />
          ) : null}
          {toggle('merge', t('split.sections.merge', 'Merge sections into one document'))}
        </Stack>
      );
    case 'bySize':
    case 'byPageCount':
    case 'byDocCount': {
      const texts = {
        bySize: [t('split.value.size', 'Size'), t('split.value.sizePlaceholder', 'e.g. 10MB, 500KB')],
        byPageCount: [
          t('split.value.pageCount', 'Pages per file'),
          t('split.value.pageCountPlaceholder', 'e.g. 5, 10'),
        ],
        byDocCount: [
          t('split.value.docCount', 'Number of files'),
          t('split.value.docCountPlaceholder', 'e.g. 3, 5'),
        ],
      }[parameters.method];
      return (
        <TextInput
          label={texts[0]}
          placeholder={texts[1]}
          value={parameters.splitValue}
          disabled={disabled}
          onChange={(event) => onParameterChange('splitValue', event.currentTarget.value)}
        />
      );
    }
    case 'byPageDivider':
      return toggle('duplexMode', t('split.divider.duplexMode', 'Duplex mode (front and back scanning)'));
    case 'byPoster':
      return (
        <Stack gap="sm">
          <Select
            label={t('split.poster.pageSize', 'Page size')}
            value={parameters.pageSize}
            disabled={disabled}
            allowDeselect={false}
            onChange={(value) => value && onParameterChange('pageSize', value)}
            data={POSTER_PAGE_SIZES.map((size) => ({ value: size, label: posterSizeLabel(t, size) }))}
          />
          <NumberText
            label={t('split.poster.xFactor', 'Horizontal pieces')}
            value={parameters.xFactor}
            min={1}
            max={10}
            disabled={disabled}
            onChange={(value) => onParameterChange('xFactor', value)}
          />
          <NumberText
            label={t('split.poster.yFactor', 'Vertical pieces')}
            value={parameters.yFactor}
            min={1}
            max={10}
            disabled={disabled}
            onChange={(value) => onParameterChange('yFactor', value)}
          />
          {toggle('rightToLeft', t('split.poster.rightToLeft', 'Right to left'))}
        </Stack>
      );
    default:
      return null;
  }
}

function sectionModeLabel(t: ReturnType<typeof useTranslation>['t'], mode: string): string {
  switch (mode) {
    case 'SPLIT_ALL':
      return t('split.sections.modes.splitAll', 'Split all pages');
    case 'SPLIT_ALL_EXCEPT_FIRST':
      return t('split.sections.modes.exceptFirst', 'Split all except first page');
    case 'SPLIT_ALL_EXCEPT_LAST':
      return t('split.sections.modes.exceptLast', 'Split all except last page');
    case 'SPLIT_ALL_EXCEPT_FIRST_AND_LAST':
      return t('split.sections.modes.exceptFirstAndLast', 'Split all except first and last page');
    default:
      return t('split.sections.modes.custom', 'Custom pages');
  }
}

function posterSizeLabel(t: ReturnType<typeof useTranslation>['t'], size: string): string {
  switch (size) {
    case 'Letter':
      return t('split.poster.sizes.letter', 'Letter (8.5 × 11 in)');
    case 'A3':
      return t('split.poster.sizes.a3', 'A3 (297 × 420 mm)');
    case 'A5':
      return t('split.poster.sizes.a5', 'A5 (148 × 210 mm)');
    case 'Legal':
      return t('split.poster.sizes.legal', 'Legal (8.5 × 14 in)');
    case 'Tabloid':
      return t('split.poster.sizes.tabloid', 'Tabloid (11 × 17 in)');
    default:
      return t('split.poster.sizes.a4', 'A4 (210 × 297 mm)');
  }
}
