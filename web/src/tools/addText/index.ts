import { TextCursorInput } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addTextTool: ToolDefinition = {
  id: 'addText',
  icon: TextCursorInput,
  name: () => translate('home.addText.title', 'Add Text'),
  description: () => translate('home.addText.desc', 'Place text anywhere on the pages of a PDF.'),
  tags: () => translate('home.addText.tags', 'text, write, label, type'),
  component: lazy(() => import('./Panel')),
};
