import { FileX } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removeBlanksTool: ToolDefinition = {
  id: 'removeBlanks',
  icon: FileX,
  name: () => translate('home.removeBlanks.title', 'Remove Blank Pages'),
  description: () => translate('home.removeBlanks.desc', 'Find and remove empty pages.'),
  tags: () => translate('home.removeBlanks.tags', 'blank, empty pages, clean up'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
