import { Merge } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const mergeTool: ToolDefinition = {
  id: 'merge',
  icon: Merge,
  name: () => translate('home.merge.title', 'Merge'),
  description: () => translate('home.merge.desc', 'Combine several files into one PDF.'),
  tags: () => translate('home.merge.tags', 'combine, join, unite, append'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
