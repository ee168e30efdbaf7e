import { LayoutPanelLeft } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const pageLayoutTool = defineTool({
  id: 'pageLayout',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['multi-page-layout'],
  automation: 'form',
  aliases: ['/page-layout', '/multi-page-layout'],
  icon: LayoutPanelLeft,
  name: () => translate('home.pageLayout.title', 'Multi-Page Layout'),
  description: () => translate('home.pageLayout.desc', 'Put several pages on one sheet.'),
  tags: () => translate('home.pageLayout.tags', 'n-up, pages per sheet, layout'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.pageLayoutOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.pageLayoutOperationConfig),
});
