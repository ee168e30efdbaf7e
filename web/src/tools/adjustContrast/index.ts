import { Contrast } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { adjustContrastOperationConfig } from './operation';

export const adjustContrastTool: ToolDefinition = {
  id: 'adjustContrast',
  icon: Contrast,
  name: () => translate('home.adjustContrast.title', 'Adjust Colors/Contrast'),
  description: () =>
    translate('home.adjustContrast.desc', 'Adjust brightness, contrast and colors of pages.'),
  tags: () => translate('home.adjustContrast.tags', 'contrast, brightness, color'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, adjustContrastOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: adjustContrastOperationConfig as unknown as ToolDefinition['operationConfig'],
};
