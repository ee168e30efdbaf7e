import { Stack } from '@mantine/core';
import { createContext, useCallback, useContext } from 'react';
import { useTranslation } from 'react-i18next';

import { PermissionReadNote } from '../changePermissions/PermissionReadNote';
import { PermissionSettings } from '../changePermissions/PermissionSettings';
import type { PermissionFlags } from '../changePermissions/permissions';
import { usePermissionPrefill, type PermissionReadState } from '../changePermissions/usePermissionPrefill';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { SettingsToolPanel, useSettingsTool, type SettingsRun } from '../shared/SettingsToolPanel';
import { addPasswordOperationConfig } from './operation';
import { ADD_PASSWORD_ENDPOINT_KEY, type AddPasswordParameters } from './parameters';
import { PasswordSettings } from './PasswordSettings';

const ReadState = createContext<PermissionReadState>('idle');

function RestrictionSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<AddPasswordParameters>) {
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

export default function AddPasswordPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  const run: SettingsRun<AddPasswordParameters> = {
    toolName: 'addPassword',
    config: addPasswordOperationConfig,
    endpointName: ADD_PASSWORD_ENDPOINT_KEY,
    failureText: t('addPassword.error.failed', 'An error occurred while encrypting the PDF.'),
  };
  const base = useSettingsTool(run, props);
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
        {...run}
        panelProps={props}
        base={base}
        steps={[
          {
            id: 'passwords',
            title: t('addPassword.steps.passwords', 'Passwords & Encryption'),
            Settings: PasswordSettings,
          },
          {
            id: 'permissions',
            title: t('addPassword.steps.permissions', 'Document Permissions'),
            Settings: RestrictionSettings,
          },
        ]}
        texts={{
          submit: t('addPassword.submit', 'Encrypt'),
          results: t('addPassword.results.title', 'Encrypted PDF'),
        }}
        executeDisabled={state === 'loading'}
        openStep={state === 'failed' ? 'permissions' : undefined}
      />
    </ReadState.Provider>
  );
}
