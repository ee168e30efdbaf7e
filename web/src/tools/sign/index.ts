import { PenLine } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const signTool: ToolDefinition = {
  id: 'sign',
  icon: PenLine,
  name: () => translate('home.sign.title', 'Sign'),
  description: () => translate('home.sign.desc', 'Draw, type or place your signature on a PDF.'),
  tags: () => translate('home.sign.tags', 'signature, autograph, initials'),
  component: lazy(() => import('./Panel')),
};
