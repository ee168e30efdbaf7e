import { Minimize2 } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const compressTool: ToolDefinition = {
  id: 'compress',
  icon: Minimize2,
  name: () => translate('home.compress.title', 'Compress'),
  description: () => translate('home.compress.desc', 'Make a PDF smaller.'),
  tags: () => translate('home.compress.tags', 'shrink, reduce size, optimise'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
