import { Highlighter } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const annotateTool: ToolDefinition = {
  id: 'annotate',
  icon: Highlighter,
  name: () => translate('home.annotate.title', 'Annotate'),
  description: () => translate('home.annotate.desc', 'Highlight, underline and comment on a PDF.'),
  tags: () => translate('home.annotate.tags', 'highlight, comment, markup, notes'),
  component: lazy(() => import('./Panel')),
};
