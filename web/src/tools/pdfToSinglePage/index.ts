import { RectangleVertical } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const pdfToSinglePageTool = defineTool({
  id: 'pdfToSinglePage',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['pdf-to-single-page'],
  automation: 'no',
  aliases: ['/single-large-page', '/pdf-to-single-page'],
  icon: RectangleVertical,
  name: () => translate('home.pdfToSinglePage.title', 'PDF to Single Large Page'),
  description: () => translate('home.pdfToSinglePage.desc', 'Join all pages into one long page.'),
  tags: () => translate('home.pdfToSinglePage.tags', 'single page, long page, merge pages'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operation: () => import('./operation').then((module) => module.pdfToSinglePageOperationConfig),
});
