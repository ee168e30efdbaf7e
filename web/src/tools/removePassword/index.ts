import { LockOpen } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removePasswordTool: ToolDefinition = {
  id: 'removePassword',
  icon: LockOpen,
  name: () => translate('home.removePassword.title', 'Remove Password'),
  description: () => translate('home.removePassword.desc', 'Remove the password from a PDF you can open.'),
  tags: () => translate('home.removePassword.tags', 'unlock, decrypt, password'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
