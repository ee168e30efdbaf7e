import { Contrast } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const adjustContrastTool: ToolDefinition = {
  id: 'adjustContrast',
  icon: Contrast,
  name: () => translate('home.adjustContrast.title', 'Adjust Colors/Contrast'),
  description: () =>
    translate('home.adjustContrast.desc', 'Adjust brightness, contrast and colours of pages.'),
  tags: () => translate('home.adjustContrast.tags', 'contrast, brightness, colour'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
