import { LockOpen } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const removePasswordTool = defineTool({
  id: 'removePassword',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: -1,
  endpoints: ['remove-password'],
  automation: 'form',
  aliases: ['/remove-password'],
  icon: LockOpen,
  name: () => translate('home.removePassword.title', 'Remove Password'),
  description: () => translate('home.removePassword.desc', 'Remove the password from a PDF you can open.'),
  tags: () => translate('home.removePassword.tags', 'unlock, decrypt, password'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultRemovePasswordParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.removePasswordOperationConfig),
});
