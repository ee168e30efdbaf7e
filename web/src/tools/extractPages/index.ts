import { FileOutput } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const extractPagesTool: ToolDefinition = {
  id: 'extractPages',
  icon: FileOutput,
  name: () => translate('home.extractPages.title', 'Extract Pages'),
  description: () => translate('home.extractPages.desc', 'Copy chosen pages into a new PDF.'),
  tags: () => translate('home.extractPages.tags', 'extract, select pages, pick'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
