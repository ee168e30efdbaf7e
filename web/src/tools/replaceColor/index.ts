import { Palette } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const replaceColorTool: ToolDefinition = {
  id: 'replaceColor',
  icon: Palette,
  name: () => translate('home.replaceColor.title', 'Replace & Invert Color'),
  description: () => translate('home.replaceColor.desc', 'Replace or invert the colours of a PDF.'),
  tags: () => translate('home.replaceColor.tags', 'invert, colour, dark mode, high contrast'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
