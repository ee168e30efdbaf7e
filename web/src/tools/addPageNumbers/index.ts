import { Hash } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const addPageNumbersTool = defineTool({
  id: 'addPageNumbers',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['add-page-numbers'],
  automation: 'form',
  aliases: ['/add-page-numbers'],
  icon: Hash,
  name: () => translate('home.addPageNumbers.title', 'Add Page Numbers'),
  description: () => translate('home.addPageNumbers.desc', 'Number the pages of a PDF.'),
  tags: () => translate('home.addPageNumbers.tags', 'page numbers, numbering, footer'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.addPageNumbersOperationConfig),
});
