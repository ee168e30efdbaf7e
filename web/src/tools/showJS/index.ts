import { Code } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const showJSTool: ToolDefinition = {
  id: 'showJS',
  icon: Code,
  name: () => translate('home.showJS.title', 'Show JavaScript'),
  description: () => translate('home.showJS.desc', 'Show the JavaScript inside a PDF.'),
  tags: () => translate('home.showJS.tags', 'javascript, scripts, inspect'),
  component: lazy(() => import('./Panel')),
};
