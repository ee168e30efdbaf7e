import { Unlock } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const unlockPDFFormsTool: ToolDefinition = {
  id: 'unlockPDFForms',
  icon: Unlock,
  name: () => translate('home.unlockPDFForms.title', 'Unlock PDF Forms'),
  description: () => translate('home.unlockPDFForms.desc', 'Make read-only form fields editable again.'),
  tags: () => translate('home.unlockPDFForms.tags', 'forms, unlock, read-only'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
