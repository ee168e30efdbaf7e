import { ImageOff } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removeImageTool: ToolDefinition = {
  id: 'removeImage',
  icon: ImageOff,
  name: () => translate('home.removeImage.title', 'Remove Images'),
  description: () => translate('home.removeImage.desc', 'Remove every image from a PDF.'),
  tags: () => translate('home.removeImage.tags', 'images, strip, text only'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
