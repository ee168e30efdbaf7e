import { Droplet } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const watermarkTool = defineTool({
  id: 'watermark',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['add-watermark'],
  automation: 'form',
  aliases: ['/watermark', '/add-watermark'],
  icon: Droplet,
  name: () => translate('home.watermark.title', 'Add Watermark'),
  description: () => translate('home.watermark.desc', 'Put a text or image watermark on every page.'),
  tags: () => translate('home.watermark.tags', 'watermark, stamp, brand'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultWatermarkParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.watermarkOperationConfig),
});
