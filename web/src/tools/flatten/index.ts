import { Layers } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const flattenTool = defineTool({
  id: 'flatten',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['flatten'],
  automation: 'form',
  aliases: ['/flatten'],
  icon: Layers,
  name: () => translate('home.flatten.title', 'Flatten'),
  description: () =>
    translate('home.flatten.desc', 'Turn form fields and annotations into plain page content.'),
  tags: () => translate('home.flatten.tags', 'flatten, forms, annotations'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultFlattenParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.flattenOperationConfig),
});
