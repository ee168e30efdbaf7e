import { Tags } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { classifyOperationConfig } from './operation';

export const classifyTool: ToolDefinition = {
  id: 'classify',
  icon: Tags,
  name: () => translate('home.classify.title', 'Classify'),
  description: () => translate('home.classify.desc', 'Label a PDF by what it contains.'),
  tags: () => translate('home.classify.tags', 'classify, label, ai'),
  // No panel: automations run it.
  component: null,
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: classifyOperationConfig as unknown as ToolDefinition['operationConfig'],
};
