import { Stack } from '@mantine/core';
import { createContext, useCallback, useContext } from 'react';

import { PermissionReadNote } from '../changePermissions/PermissionReadNote';
import { PermissionSettings } from '../changePermissions/PermissionSettings';
import type { PermissionFlags } from '../changePermissions/permissions';
import { usePermissionPrefill, type PermissionReadState } from '../changePermissions/usePermissionPrefill';
import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, useSettingsTool, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import type { SettingsProps } from '../toolSettings/settingsProps';
import { addPasswordOperationConfig, ADD_PASSWORD_FAILURE } from './operation';
import { ADD_PASSWORD_ENDPOINT_KEY, type AddPasswordParameters } from './parameters';
import { PasswordSettings } from './PasswordSettings';

const ReadState = createContext<PermissionReadState>('idle');

function RestrictionSettings({
  parameters,
  onParameterChange,
  disabled,
}: SettingsProps<AddPasswordParameters>) {
  const state = useContext(ReadState);
  return (
    <Stack gap="sm">
      <PermissionReadNote state={state} />
      <PermissionSettings
        flags={parameters.permissions}
        disabled={disabled || state === 'loading'}
        onChange={(flags) => onParameterChange('permissions', flags)}
      />
    </Stack>
  );
}

export const addPasswordSettingsTool: SettingsTool<AddPasswordParameters> = {
  toolId: 'addPassword',
  config: addPasswordOperationConfig,
  endpointName: ADD_PASSWORD_ENDPOINT_KEY,
  failure: ['addPassword.error.failed', ADD_PASSWORD_FAILURE],
  steps: [
    {
      id: 'passwords',
      title: ['addPassword.steps.passwords', 'Passwords & Encryption'],
      Settings: PasswordSettings,
    },
    {
      id: 'permissions',
      title: ['addPassword.steps.permissions', 'Document Permissions'],
      Settings: RestrictionSettings,
    },
  ],
  execute: ['addPassword.submit', 'Encrypt'],
  results: ['addPassword.results.title', 'Encrypted PDF'],
};

export default function AddPasswordPanel(props: ToolPanelProps) {
  const base = useSettingsTool(addPasswordSettingsTool, props);
  const busy = base.operation.isLoading || base.hasResults;
  const { updateParameter } = base.params;
  const apply = useCallback(
    (flags: PermissionFlags) => updateParameter('permissions', flags),
    [updateParameter],
  );
  const state = usePermissionPrefill(base.selectedFiles, busy, apply);
  return (
    <ReadState.Provider value={state}>
      <SettingsToolPanel
        {...props}
        tool={addPasswordSettingsTool}
        base={base}
        executeDisabled={state === 'loading'}
        openStep={state === 'failed' ? 'permissions' : undefined}
      />
    </ReadState.Provider>
  );
}
