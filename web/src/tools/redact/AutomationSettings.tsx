import { Stack } from '@mantine/core';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { defaultRedactParameters, type RedactParameters } from './parameters';
import { RedactAdvancedSettings, RedactWordsSettings } from './Settings';

/** Redact as an automation step: automatic mode only, since manual marks need a person at the viewer. */
export default function RedactAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const values: RedactParameters = {
    ...defaultRedactParameters,
    ...(parameters as Partial<RedactParameters>),
    mode: 'automatic',
  };
  const change = <K extends keyof RedactParameters>(key: K, value: RedactParameters[K]) =>
    onParameterChange(key, value);
  return (
    <Stack gap="md">
      <RedactWordsSettings parameters={values} onParameterChange={change} disabled={disabled} />
      <RedactAdvancedSettings parameters={values} onParameterChange={change} disabled={disabled} />
    </Stack>
  );
}
