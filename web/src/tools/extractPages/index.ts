import { FileOutput } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const extractPagesTool = defineTool({
  id: 'extractPages',
  category: 'standardTools',
  subcategory: 'extraction',
  endpoints: ['rearrange-pages'],
  automation: 'form',
  aliases: ['/extract-pages', '/extract-page'],
  icon: FileOutput,
  name: () => translate('home.extractPages.title', 'Extract Pages'),
  description: () => translate('home.extractPages.desc', 'Copy chosen pages into a new PDF.'),
  tags: () => translate('home.extractPages.tags', 'extract, select pages, pick'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.extractPagesOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.extractPagesOperationConfig),
});
