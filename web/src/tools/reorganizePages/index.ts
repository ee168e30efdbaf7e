import { ArrowDownUp } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { reorganizePagesOperationConfig } from './operation';

export const reorganizePagesTool: ToolDefinition = {
  id: 'reorganizePages',
  icon: ArrowDownUp,
  name: () => translate('home.reorganizePages.title', 'Reorganize Pages'),
  description: () =>
    translate('home.reorganizePages.desc', 'Reorder, duplicate or reverse the pages of a PDF.'),
  tags: () => translate('home.reorganizePages.tags', 'reorder, sort, arrange pages'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, reorganizePagesOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: reorganizePagesOperationConfig as unknown as ToolDefinition['operationConfig'],
};
