import { Crop } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const cropTool = defineTool({
  id: 'crop',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['crop'],
  automation: 'form',
  aliases: ['/crop'],
  icon: Crop,
  name: () => translate('home.crop.title', 'Crop PDF'),
  description: () => translate('home.crop.desc', 'Trim the margins of PDF pages.'),
  tags: () => translate('home.crop.tags', 'crop, trim, margins'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.cropOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.cropOperationConfig),
});
