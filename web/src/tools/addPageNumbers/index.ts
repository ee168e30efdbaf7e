import { Hash } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { addPageNumbersOperationConfig } from './operation';

export const addPageNumbersTool: ToolDefinition = {
  id: 'addPageNumbers',
  icon: Hash,
  name: () => translate('home.addPageNumbers.title', 'Add Page Numbers'),
  description: () => translate('home.addPageNumbers.desc', 'Number the pages of a PDF.'),
  tags: () => translate('home.addPageNumbers.tags', 'page numbers, numbering, footer'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: addPageNumbersOperationConfig as unknown as ToolDefinition['operationConfig'],
};
