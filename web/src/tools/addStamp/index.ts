import { Stamp } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addStampTool: ToolDefinition = {
  id: 'addStamp',
  icon: Stamp,
  name: () => translate('home.addStamp.title', 'Add Stamp to PDF'),
  description: () => translate('home.addStamp.desc', 'Stamp text or an image onto chosen pages.'),
  tags: () => translate('home.addStamp.tags', 'stamp, mark, approve'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
