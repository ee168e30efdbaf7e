import { Merge } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const mergeTool = defineTool({
  id: 'merge',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: ['merge-pdfs'],
  automation: 'form',
  aliases: ['/merge', '/merge-pdfs'],
  icon: Merge,
  name: () => translate('home.merge.title', 'Merge'),
  description: () => translate('home.merge.desc', 'Combine several files into one PDF.'),
  tags: () => translate('home.merge.tags', 'combine, join, unite, append'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.mergeOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.mergeOperationConfig),
});
