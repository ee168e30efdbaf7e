import { FileX } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { removeBlanksOperationConfig } from './operation';

export const removeBlanksTool: ToolDefinition = {
  id: 'removeBlanks',
  icon: FileX,
  name: () => translate('home.removeBlanks.title', 'Remove Blank Pages'),
  description: () => translate('home.removeBlanks.desc', 'Find and remove empty pages.'),
  tags: () => translate('home.removeBlanks.tags', 'blank, empty pages, clean up'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, removeBlanksOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: removeBlanksOperationConfig as unknown as ToolDefinition['operationConfig'],
};
