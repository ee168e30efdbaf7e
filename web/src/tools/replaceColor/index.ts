import { Palette } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { replaceColorOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const replaceColorTool: ToolDefinition = {
  id: 'replaceColor',
  icon: Palette,
  name: () => translate('home.replaceColor.title', 'Replace & Invert Color'),
  description: () => translate('home.replaceColor.desc', 'Replace or invert the colors of a PDF.'),
  tags: () => translate('home.replaceColor.tags', 'invert, color, dark mode, high contrast'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultReplaceColorParameters),
    })),
  ),
  operationConfig: replaceColorOperationConfig as unknown as ToolDefinition['operationConfig'],
};
