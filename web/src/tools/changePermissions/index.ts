import { KeyRound } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { changePermissionsOperationConfig } from './operation';

export const changePermissionsTool: ToolDefinition = {
  id: 'changePermissions',
  icon: KeyRound,
  name: () => translate('home.changePermissions.title', 'Change Permissions'),
  description: () => translate('home.changePermissions.desc', 'Choose what others may do with a PDF.'),
  tags: () => translate('home.changePermissions.tags', 'permissions, restrict, print, copy'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: changePermissionsOperationConfig as unknown as ToolDefinition['operationConfig'],
};
