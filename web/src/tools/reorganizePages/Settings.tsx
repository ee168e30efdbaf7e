import { Select, Stack, TextInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { modeUsesPageText, REORGANIZE_MODES, type ReorganizePagesParameters } from './operation';

function modeLabel(t: ReturnType<typeof useTranslation>['t'], mode: string): string {
  switch (mode) {
    case 'REVERSE_ORDER':
      return t('reorganizePages.modes.reverseOrder', 'Reverse Order');
    case 'DUPLEX_SORT':
      return t('reorganizePages.modes.duplexSort', 'Duplex Sort');
    case 'BOOKLET_SORT':
      return t('reorganizePages.modes.bookletSort', 'Booklet Sort');
    case 'SIDE_STITCH_BOOKLET_SORT':
      return t('reorganizePages.modes.sideStitchBookletSort', 'Side Stitch Booklet Sort');
    case 'ODD_EVEN_SPLIT':
      return t('reorganizePages.modes.oddEvenSplit', 'Odd-Even Split');
    case 'ODD_EVEN_MERGE':
      return t('reorganizePages.modes.oddEvenMerge', 'Odd-Even Merge');
    case 'DUPLICATE':
      return t('reorganizePages.modes.duplicate', 'Duplicate all pages');
    case 'REMOVE_FIRST':
      return t('reorganizePages.modes.removeFirst', 'Remove First');
    case 'REMOVE_LAST':
      return t('reorganizePages.modes.removeLast', 'Remove Last');
    case 'REMOVE_FIRST_AND_LAST':
      return t('reorganizePages.modes.removeFirstAndLast', 'Remove First and Last');
    default:
      return t('reorganizePages.modes.custom', 'Custom Page Order');
  }
}

// Select cannot hold an empty value, so the custom order travels under a stand-in key.
const CUSTOM = 'CUSTOM_ORDER';

export default function ReorganizePagesSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ReorganizePagesParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Select
        label={t('reorganizePages.mode', 'Mode')}
        value={parameters.customMode === '' ? CUSTOM : parameters.customMode}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => onParameterChange('customMode', !value || value === CUSTOM ? '' : value)}
        data={REORGANIZE_MODES.map((mode) => ({
          value: mode === '' ? CUSTOM : mode,
          label: modeLabel(t, mode),
        }))}
      />
      {modeUsesPageText(parameters.customMode) ? (
        <TextInput
          label={t('reorganizePages.pageOrder', 'Page order / ranges')}
          placeholder={t('reorganizePages.pageOrderPlaceholder', 'e.g. 3,1,2,4-6')}
          value={parameters.pageNumbers}
          disabled={disabled}
          onChange={(event) => onParameterChange('pageNumbers', event.currentTarget.value)}
        />
      ) : null}
    </Stack>
  );
}
