import { LayoutPanelLeft } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const pageLayoutTool: ToolDefinition = {
  id: 'pageLayout',
  icon: LayoutPanelLeft,
  name: () => translate('home.pageLayout.title', 'Multi-Page Layout'),
  description: () => translate('home.pageLayout.desc', 'Put several pages on one sheet.'),
  tags: () => translate('home.pageLayout.tags', 'n-up, pages per sheet, layout'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
