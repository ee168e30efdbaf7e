import { Clock } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const timestampPdfTool = defineTool({
  id: 'timestampPdf',
  category: 'standardTools',
  subcategory: 'signing',
  maxFiles: -1,
  endpoints: ['timestamp-pdf'],
  automation: 'no',
  icon: Clock,
  name: () => translate('home.timestampPdf.title', 'Timestamp PDF'),
  description: () => translate('home.timestampPdf.desc', 'Add a trusted timestamp to a PDF.'),
  tags: () => translate('home.timestampPdf.tags', 'timestamp, time, trusted time'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.timestampOperationConfig),
});
