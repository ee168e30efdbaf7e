import { KeyRound } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const changePermissionsTool = defineTool({
  id: 'changePermissions',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['add-password'],
  automation: 'form',
  aliases: ['/change-permissions'],
  icon: KeyRound,
  name: () => translate('home.changePermissions.title', 'Change Permissions'),
  description: () => translate('home.changePermissions.desc', 'Choose what others may do with a PDF.'),
  tags: () => translate('home.changePermissions.tags', 'permissions, restrict, print, copy'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.changePermissionsOperationConfig),
});
