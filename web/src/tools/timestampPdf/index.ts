import { Clock } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const timestampPdfTool: ToolDefinition = {
  id: 'timestampPdf',
  icon: Clock,
  name: () => translate('home.timestampPdf.title', 'Timestamp PDF'),
  description: () => translate('home.timestampPdf.desc', 'Add a trusted timestamp to a PDF.'),
  tags: () => translate('home.timestampPdf.tags', 'timestamp, time, trusted time'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
