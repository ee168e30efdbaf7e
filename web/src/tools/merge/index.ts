import { Merge } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { mergeOperationConfig } from './operation';

export const mergeTool: ToolDefinition = {
  id: 'merge',
  icon: Merge,
  name: () => translate('home.merge.title', 'Merge'),
  description: () => translate('home.merge.desc', 'Combine several files into one PDF.'),
  tags: () => translate('home.merge.tags', 'combine, join, unite, append'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, mergeOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: mergeOperationConfig as unknown as ToolDefinition['operationConfig'],
};
