import { PenLine } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const signTool: ToolDefinition = {
  id: 'sign',
  icon: PenLine,
  name: () => translate('home.sign.title', 'Sign'),
  description: () => translate('home.sign.desc', 'Draw, type or place your signature on a PDF.'),
  tags: () => translate('home.sign.tags', 'signature, autograph, initials'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
