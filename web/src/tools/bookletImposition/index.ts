import { BookOpenCheck } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const bookletImpositionTool = defineTool({
  id: 'bookletImposition',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  endpoints: ['booklet-imposition'],
  automation: 'form',
  aliases: ['/booklet-imposition'],
  icon: BookOpenCheck,
  name: () => translate('home.bookletImposition.title', 'Booklet Imposition'),
  description: () =>
    translate('home.bookletImposition.desc', 'Arrange pages for printing as a folded booklet.'),
  tags: () => translate('home.bookletImposition.tags', 'booklet, imposition, print'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.bookletImpositionOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.bookletImpositionOperationConfig),
});
