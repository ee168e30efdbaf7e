import { Scaling } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const scalePagesTool = defineTool({
  id: 'scalePages',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['scale-pages'],
  automation: 'form',
  aliases: ['/scale-pages'],
  icon: Scaling,
  name: () => translate('home.scalePages.title', 'Adjust page size/scale'),
  description: () => translate('home.scalePages.desc', 'Change the page size or scale the content of a PDF.'),
  tags: () => translate('home.scalePages.tags', 'resize, scale, page size, A4'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.scalePagesOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.scalePagesOperationConfig),
});
