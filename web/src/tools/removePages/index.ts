import { FileMinus } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { removePagesOperationConfig } from './operation';

export const removePagesTool: ToolDefinition = {
  id: 'removePages',
  icon: FileMinus,
  name: () => translate('home.removePages.title', 'Remove Pages'),
  description: () => translate('home.removePages.desc', 'Delete chosen pages from a PDF.'),
  tags: () => translate('home.removePages.tags', 'delete pages, remove'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, removePagesOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: removePagesOperationConfig as unknown as ToolDefinition['operationConfig'],
};
