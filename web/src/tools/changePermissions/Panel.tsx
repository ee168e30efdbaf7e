import { Stack } from '@mantine/core';
import { createContext, useContext } from 'react';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { changePermissionsOperationConfig } from './operation';
import { CHANGE_PERMISSIONS_ENDPOINT_KEY, type ChangePermissionsParameters } from './parameters';
import { PermissionReadNote } from './PermissionReadNote';
import { PermissionSettings } from './PermissionSettings';
import { usePermissionPrefill, type PermissionReadState } from './usePermissionPrefill';

const ReadState = createContext<PermissionReadState>('idle');

function ChangePermissionsSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<ChangePermissionsParameters>) {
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

export default function ChangePermissionsPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const run: SettingsRun<ChangePermissionsParameters> = {
    toolName: 'changePermissions',
    config: changePermissionsOperationConfig,
    endpointName: CHANGE_PERMISSIONS_ENDPOINT_KEY,
    failureText: t('changePermissions.error.failed', 'An error occurred while changing PDF permissions.'),
    // Its flags are kept when files are first added: they are read from the file instead.
    options: { skipResetParamsOnFirstFiles: true },
  };
  const base = useSettingsTool(run, props);
  const busy = base.operation.isLoading || base.hasResults;
  const state = usePermissionPrefill(base.selectedFiles, busy, base.params.setParameters);
  return (
    <ReadState.Provider value={state}>
      <SettingsToolPanel
        {...run}
        panelProps={props}
        base={base}
        Settings={ChangePermissionsSettings}
        texts={{
          settings: t('changePermissions.steps.permissions', 'Document Permissions'),
          submit: t('changePermissions.submit', 'Change Permissions'),
          results: t('changePermissions.results.title', 'Updated PDF'),
        }}
        executeDisabled={state === 'loading'}
      />
    </ReadState.Provider>
  );
}
