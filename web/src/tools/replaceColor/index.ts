import { Palette } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const replaceColorTool = defineTool({
  id: 'replaceColor',
  category: 'advancedTools',
  subcategory: 'advancedFormatting',
  maxFiles: -1,
  endpoints: ['replace-invert-pdf'],
  automation: 'form',
  aliases: ['/replace-color-pdf', '/replace-and-invert-color-pdf'],
  icon: Palette,
  name: () => translate('home.replaceColor.title', 'Replace & Invert Color'),
  description: () => translate('home.replaceColor.desc', 'Replace or invert the colors of a PDF.'),
  tags: () => translate('home.replaceColor.tags', 'invert, color, dark mode, high contrast'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultReplaceColorParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.replaceColorOperationConfig),
});
