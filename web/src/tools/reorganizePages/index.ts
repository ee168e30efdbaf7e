import { ArrowDownUp } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const reorganizePagesTool: ToolDefinition = {
  id: 'reorganizePages',
  icon: ArrowDownUp,
  name: () => translate('home.reorganizePages.title', 'Reorganize Pages'),
  description: () =>
    translate('home.reorganizePages.desc', 'Reorder, duplicate or reverse the pages of a PDF.'),
  tags: () => translate('home.reorganizePages.tags', 'reorder, sort, arrange pages'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
