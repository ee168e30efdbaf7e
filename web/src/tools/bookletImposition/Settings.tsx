import { Checkbox, NumberInput, SegmentedControl, Stack, Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { readGutterSize, type BookletImpositionParameters } from './operation';

export default function BookletImpositionSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<BookletImpositionParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Switch
        label={t('bookletImposition.doubleSided', 'Double-sided printing')}
        checked={parameters.doubleSided}
        disabled={disabled}
        onChange={(event) => {
          const doubleSided = event.currentTarget.checked;
          onParameterChange('doubleSided', doubleSided);
          onParameterChange('duplexPass', doubleSided ? 'BOTH' : 'FIRST');
        }}
      />
      {!parameters.doubleSided ? (
        <SegmentedControl
          fullWidth
          value={parameters.duplexPass === 'SECOND' ? 'SECOND' : 'FIRST'}
          disabled={disabled}
          onChange={(value) =>
            onParameterChange('duplexPass', value as BookletImpositionParameters['duplexPass'])
          }
          data={[
            { value: 'FIRST', label: t('bookletImposition.firstPass', 'First Pass') },
            { value: 'SECOND', label: t('bookletImposition.secondPass', 'Second Pass') },
          ]}
        />
      ) : null}
      <Switch
        label={t('bookletImposition.flipOnShortEdge', 'Flip on short edge')}
        checked={parameters.flipOnShortEdge}
        disabled={disabled || !parameters.doubleSided}
        onChange={(event) => onParameterChange('flipOnShortEdge', event.currentTarget.checked)}
      />
      <Switch
        label={t('bookletImposition.rightToLeft', 'Right-to-left binding')}
        checked={parameters.spineLocation === 'RIGHT'}
        disabled={disabled}
        onChange={(event) =>
          onParameterChange('spineLocation', event.currentTarget.checked ? 'RIGHT' : 'LEFT')
        }
      />
      <Checkbox
        label={t('bookletImposition.addBorder', 'Add borders')}
        checked={parameters.addBorder}
        disabled={disabled}
        onChange={(event) => onParameterChange('addBorder', event.currentTarget.checked)}
      />
      <Checkbox
        label={t('bookletImposition.addGutter', 'Add gutter margin')}
        checked={parameters.addGutter}
        disabled={disabled}
        onChange={(event) => onParameterChange('addGutter', event.currentTarget.checked)}
      />
      {parameters.addGutter ? (
        <NumberInput
          label={t('bookletImposition.gutterSize', 'Gutter size (points)')}
          value={parameters.gutterSize}
          min={6}
          max={72}
          step={6}
          disabled={disabled}
          onChange={(value) => onParameterChange('gutterSize', readGutterSize(value))}
        />
      ) : null}
    </Stack>
  );
}
