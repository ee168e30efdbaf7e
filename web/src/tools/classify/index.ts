import { Tags } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const classifyTool = defineTool({
  id: 'classify',
  category: 'advancedTools',
  subcategory: 'ai',
  maxFiles: -1,
  endpoints: ['classify-and-label'],
  automation: 'no',
  hiddenFromPicker: true,
  icon: Tags,
  name: () => translate('home.classify.title', 'Classify'),
  description: () => translate('home.classify.desc', 'Label a PDF by what it contains.'),
  tags: () => translate('home.classify.tags', 'classify, label, ai'),
  // No panel: automations run it.
  component: null,
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.classifyOperationConfig),
});
