import { Scissors } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { splitOperationConfig } from './operation';

export const splitTool: ToolDefinition = {
  id: 'split',
  icon: Scissors,
  name: () => translate('home.split.title', 'Split'),
  description: () => translate('home.split.desc', 'Split a PDF into several files.'),
  tags: () => translate('home.split.tags', 'divide, separate, break apart'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: splitOperationConfig as unknown as ToolDefinition['operationConfig'],
};
