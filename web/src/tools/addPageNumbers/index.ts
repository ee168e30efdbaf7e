import { Hash } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addPageNumbersTool: ToolDefinition = {
  id: 'addPageNumbers',
  icon: Hash,
  name: () => translate('home.addPageNumbers.title', 'Add Page Numbers'),
  description: () => translate('home.addPageNumbers.desc', 'Number the pages of a PDF.'),
  tags: () => translate('home.addPageNumbers.tags', 'page numbers, numbering, footer'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
