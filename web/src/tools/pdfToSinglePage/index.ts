import { RectangleVertical } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { pdfToSinglePageOperationConfig } from './operation';

export const pdfToSinglePageTool: ToolDefinition = {
  id: 'pdfToSinglePage',
  icon: RectangleVertical,
  name: () => translate('home.pdfToSinglePage.title', 'PDF to Single Large Page'),
  description: () => translate('home.pdfToSinglePage.desc', 'Join all pages into one long page.'),
  tags: () => translate('home.pdfToSinglePage.tags', 'single page, long page, merge pages'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operationConfig: pdfToSinglePageOperationConfig as unknown as ToolDefinition['operationConfig'],
};
