import { FileMinus } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const removePagesTool = defineTool({
  id: 'removePages',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: 1,
  endpoints: ['remove-pages'],
  automation: 'form',
  aliases: ['/remove-pages'],
  icon: FileMinus,
  name: () => translate('home.removePages.title', 'Remove Pages'),
  description: () => translate('home.removePages.desc', 'Delete chosen pages from a PDF.'),
  tags: () => translate('home.removePages.tags', 'delete pages, remove'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.removePagesOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.removePagesOperationConfig),
});
