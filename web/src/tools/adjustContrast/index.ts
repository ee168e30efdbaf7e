import { Contrast } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const adjustContrastTool = defineTool({
  id: 'adjustContrast',
  category: 'advancedTools',
  subcategory: 'advancedFormatting',
  maxFiles: -1,
  endpoints: ['adjust-contrast'],
  automation: 'form',
  runsInPage: true,
  aliases: ['/adjust-contrast'],
  icon: Contrast,
  name: () => translate('home.adjustContrast.title', 'Adjust Colors/Contrast'),
  description: () =>
    translate('home.adjustContrast.desc', 'Adjust brightness, contrast and colors of pages.'),
  tags: () => translate('home.adjustContrast.tags', 'contrast, brightness, color'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.adjustContrastOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.adjustContrastOperationConfig),
});
