import { Stack } from '@mantine/core';
import { createContext, useContext } from 'react';

import type { ToolPanelProps } from '../framework/toolDefinition';
import { SettingsToolPanel, useSettingsTool, type SettingsTool } from '../toolSettings/SettingsToolPanel';
import type { SettingsProps } from '../toolSettings/settingsProps';
import { changePermissionsOperationConfig, CHANGE_PERMISSIONS_FAILURE } from './operation';
import { CHANGE_PERMISSIONS_ENDPOINT_KEY, type ChangePermissionsParameters } from './parameters';
import { PermissionReadNote } from './PermissionReadNote';
import { PermissionSettings } from './PermissionSettings';
import { usePermissionPrefill, type PermissionReadState } from './usePermissionPrefill';

const ReadState = createContext<PermissionReadState>('idle');

function ChangePermissionsSettings({
  parameters,
  onParameterChange,
  disabled,
}: SettingsProps<ChangePermissionsParameters>) {
  const state = useContext(ReadState);
  return (
    <Stack gap="sm">
      <PermissionReadNote state={state} />
      <PermissionSettings
        flags={parameters}
        disabled={disabled || state === 'loading'}
        onChange={(flags) => {
          for (const [flag, value] of Object.entries(flags) as Array<
            [keyof ChangePermissionsParameters, boolean]
          >) {
            if (parameters[flag] !== value) onParameterChange(flag, value);
          }
        }}
      />
    </Stack>
  );
}

export const changePermissionsSettingsTool: SettingsTool<ChangePermissionsParameters> = {
  toolId: 'changePermissions',
  config: changePermissionsOperationConfig,
  endpointName: CHANGE_PERMISSIONS_ENDPOINT_KEY,
  failure: ['changePermissions.error.failed', CHANGE_PERMISSIONS_FAILURE],
  steps: [
    {
      id: 'permissions',
      title: ['changePermissions.steps.permissions', 'Document Permissions'],
      Settings: ChangePermissionsSettings,
    },
  ],
  execute: ['changePermissions.submit', 'Change Permissions'],
  results: ['changePermissions.results.title', 'Updated PDF'],
};

export default function ChangePermissionsPanel(props: ToolPanelProps) {
  // Its flags are kept when files are first added: they are read from the file instead.
  const base = useSettingsTool(changePermissionsSettingsTool, props, { skipResetParamsOnFirstFiles: true });
  const busy = base.operation.isLoading || base.hasResults;
  const state = usePermissionPrefill(base.selectedFiles, busy, base.params.setParameters);
  return (
    <ReadState.Provider value={state}>
      <SettingsToolPanel
        {...props}
        tool={changePermissionsSettingsTool}
        base={base}
        executeDisabled={state === 'loading'}
      />
    </ReadState.Provider>
  );
}
