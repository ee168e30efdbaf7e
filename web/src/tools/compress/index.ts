import { Minimize2 } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const compressTool = defineTool({
  id: 'compress',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: ['compress-pdf'],
  automation: 'form',
  aliases: ['/compress', '/compress-pdf'],
  icon: Minimize2,
  name: () => translate('home.compress.title', 'Compress'),
  description: () => translate('home.compress.desc', 'Make a PDF smaller.'),
  tags: () => translate('home.compress.tags', 'shrink, reduce size, optimize'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultCompressParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.compressOperationConfig),
});
