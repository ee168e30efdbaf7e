import { Lock } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addPasswordTool: ToolDefinition = {
  id: 'addPassword',
  icon: Lock,
  name: () => translate('home.addPassword.title', 'Add Password'),
  description: () => translate('home.addPassword.desc', 'Protect a PDF with a password.'),
  tags: () => translate('home.addPassword.tags', 'password, encrypt, protect, secure'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
