import { Droplet } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const watermarkTool: ToolDefinition = {
  id: 'watermark',
  icon: Droplet,
  name: () => translate('home.watermark.title', 'Add Watermark'),
  description: () => translate('home.watermark.desc', 'Put a text or image watermark on every page.'),
  tags: () => translate('home.watermark.tags', 'watermark, stamp, brand'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
