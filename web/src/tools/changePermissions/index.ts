import { KeyRound } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const changePermissionsTool: ToolDefinition = {
  id: 'changePermissions',
  icon: KeyRound,
  name: () => translate('home.changePermissions.title', 'Change Permissions'),
  description: () => translate('home.changePermissions.desc', 'Choose what others may do with a PDF.'),
  tags: () => translate('home.changePermissions.tags', 'permissions, restrict, print, copy'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
