import { FileX } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const removeBlanksTool = defineTool({
  id: 'removeBlanks',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: 1,
  endpoints: ['remove-blanks'],
  automation: 'form',
  aliases: ['/remove-blanks'],
  icon: FileX,
  name: () => translate('home.removeBlanks.title', 'Remove Blank Pages'),
  description: () => translate('home.removeBlanks.desc', 'Find and remove empty pages.'),
  tags: () => translate('home.removeBlanks.tags', 'blank, empty pages, clean up'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.removeBlanksOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.removeBlanksOperationConfig),
});
