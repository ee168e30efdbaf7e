import { Scissors } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const splitTool: ToolDefinition = {
  id: 'split',
  icon: Scissors,
  name: () => translate('home.split.title', 'Split'),
  description: () => translate('home.split.desc', 'Split a PDF into several files.'),
  tags: () => translate('home.split.tags', 'divide, separate, break apart'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
