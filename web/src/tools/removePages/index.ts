import { FileMinus } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removePagesTool: ToolDefinition = {
  id: 'removePages',
  icon: FileMinus,
  name: () => translate('home.removePages.title', 'Remove Pages'),
  description: () => translate('home.removePages.desc', 'Delete chosen pages from a PDF.'),
  tags: () => translate('home.removePages.tags', 'delete pages, remove'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
