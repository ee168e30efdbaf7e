import { FileOutput } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { extractPagesOperationConfig } from './operation';

export const extractPagesTool: ToolDefinition = {
  id: 'extractPages',
  icon: FileOutput,
  name: () => translate('home.extractPages.title', 'Extract Pages'),
  description: () => translate('home.extractPages.desc', 'Copy chosen pages into a new PDF.'),
  tags: () => translate('home.extractPages.tags', 'extract, select pages, pick'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, extractPagesOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: extractPagesOperationConfig as unknown as ToolDefinition['operationConfig'],
};
