import { Stamp } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const addStampTool = defineTool({
  id: 'addStamp',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['add-stamp'],
  automation: 'form',
  aliases: ['/add-stamp', '/stamp'],
  icon: Stamp,
  name: () => translate('home.addStamp.title', 'Add Stamp to PDF'),
  description: () => translate('home.addStamp.desc', 'Stamp text or an image onto chosen pages.'),
  tags: () => translate('home.addStamp.tags', 'stamp, mark, approve'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultAddStampParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.addStampOperationConfig),
});
