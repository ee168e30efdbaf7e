import { Lock } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { addPasswordOperationConfig } from './operation';

export const addPasswordTool: ToolDefinition = {
  id: 'addPassword',
  icon: Lock,
  name: () => translate('home.addPassword.title', 'Add Password'),
  description: () => translate('home.addPassword.desc', 'Protect a PDF with a password.'),
  tags: () => translate('home.addPassword.tags', 'password, encrypt, protect, secure'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: addPasswordOperationConfig as unknown as ToolDefinition['operationConfig'],
};
