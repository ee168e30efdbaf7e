import { Scissors } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const splitTool = defineTool({
  id: 'split',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  endpoints: [
    'split-pages',
    'split-pdf-by-sections',
    'split-by-size-or-count',
    'split-pdf-by-chapters',
    'auto-split-pdf',
    'split-for-poster-print',
  ],
  automation: 'form',
  aliases: [
    '/split',
    '/split-pdfs',
    '/auto-split-pdf',
    '/auto-size-split-pdf',
    '/split-by-size-or-count',
    '/split-pdf-by-sections',
    '/split-pdf-by-chapters',
  ],
  icon: Scissors,
  name: () => translate('home.split.title', 'Split'),
  description: () => translate('home.split.desc', 'Split a PDF into several files.'),
  tags: () => translate('home.split.tags', 'divide, separate, break apart'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.splitOperationConfig),
});
