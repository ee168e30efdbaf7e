import { Crop } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const cropTool: ToolDefinition = {
  id: 'crop',
  icon: Crop,
  name: () => translate('home.crop.title', 'Crop PDF'),
  description: () => translate('home.crop.desc', 'Trim the margins of PDF pages.'),
  tags: () => translate('home.crop.tags', 'crop, trim, margins'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
