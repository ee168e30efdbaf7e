import { LockOpen } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';
import { automationForm } from '../shared/automationForm';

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
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultRemovePasswordParameters),
    })),
  ),
  operation: () => import('./operation').then((module) => module.removePasswordOperationConfig),
});
