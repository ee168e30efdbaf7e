import { RectangleVertical } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const pdfToSinglePageTool: ToolDefinition = {
  id: 'pdfToSinglePage',
  icon: RectangleVertical,
  name: () => translate('home.pdfToSinglePage.title', 'PDF to Single Large Page'),
  description: () => translate('home.pdfToSinglePage.desc', 'Join all pages into one long page.'),
  tags: () => translate('home.pdfToSinglePage.tags', 'single page, long page, merge pages'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
