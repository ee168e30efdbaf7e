import { ArrowDownUp } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const reorganizePagesTool = defineTool({
  id: 'reorganizePages',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  endpoints: ['rearrange-pages'],
  automation: 'form',
  aliases: ['/reorganize-pages', '/pdf-organizer'],
  icon: ArrowDownUp,
  name: () => translate('home.reorganizePages.title', 'Reorganize Pages'),
  description: () =>
    translate('home.reorganizePages.desc', 'Reorder, duplicate or reverse the pages of a PDF.'),
  tags: () => translate('home.reorganizePages.tags', 'reorder, sort, arrange pages'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.reorganizePagesOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.reorganizePagesOperationConfig),
});
