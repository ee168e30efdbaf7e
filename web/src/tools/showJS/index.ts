import { Code } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const showJSTool = defineTool({
  id: 'showJS',
  category: 'advancedTools',
  subcategory: 'developerTools',
  maxFiles: 1,
  endpoints: ['show-javascript'],
  automation: 'excluded',
  aliases: ['/show-js', '/show-javascript'],
  icon: Code,
  name: () => translate('home.showJS.title', 'Show JavaScript'),
  description: () => translate('home.showJS.desc', 'Show the JavaScript inside a PDF.'),
  tags: () => translate('home.showJS.tags', 'javascript, scripts, inspect'),
  component: lazy(() => import('./Panel')),
});
