import { Images } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const extractImagesTool = defineTool({
  id: 'extractImages',
  category: 'standardTools',
  subcategory: 'extraction',
  maxFiles: -1,
  endpoints: ['extract-images'],
  automation: 'form',
  aliases: ['/extract-images'],
  icon: Images,
  name: () => translate('home.extractImages.title', 'Extract Images'),
  description: () => translate('home.extractImages.desc', 'Save the images inside a PDF as files.'),
  tags: () => translate('home.extractImages.tags', 'images, pictures, export'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.extractImagesOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.extractImagesOperationConfig),
});
