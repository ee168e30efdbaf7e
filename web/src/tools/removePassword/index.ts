import { LockOpen } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { removePasswordOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const removePasswordTool: ToolDefinition = {
  id: 'removePassword',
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
  operationConfig: removePasswordOperationConfig as unknown as ToolDefinition['operationConfig'],
};
