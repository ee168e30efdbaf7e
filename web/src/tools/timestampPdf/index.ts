import { Clock } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { timestampOperationConfig } from './operation';

export const timestampPdfTool: ToolDefinition = {
  id: 'timestampPdf',
  icon: Clock,
  name: () => translate('home.timestampPdf.title', 'Timestamp PDF'),
  description: () => translate('home.timestampPdf.desc', 'Add a trusted timestamp to a PDF.'),
  tags: () => translate('home.timestampPdf.tags', 'timestamp, time, trusted time'),
  component: lazy(() => import('./Panel')),
  operationConfig: timestampOperationConfig as unknown as ToolDefinition['operationConfig'],
};
