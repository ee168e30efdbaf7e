import { Lock } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const addPasswordTool = defineTool({
  id: 'addPassword',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['add-password'],
  automation: 'form',
  aliases: ['/add-password'],
  icon: Lock,
  name: () => translate('home.addPassword.title', 'Add Password'),
  description: () => translate('home.addPassword.desc', 'Protect a PDF with a password.'),
  tags: () => translate('home.addPassword.tags', 'password, encrypt, protect, secure'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.addPasswordOperationConfig),
});
