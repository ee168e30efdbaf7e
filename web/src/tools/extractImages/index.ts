import { Images } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const extractImagesTool: ToolDefinition = {
  id: 'extractImages',
  icon: Images,
  name: () => translate('home.extractImages.title', 'Extract Images'),
  description: () => translate('home.extractImages.desc', 'Save the images inside a PDF as files.'),
  tags: () => translate('home.extractImages.tags', 'images, pictures, export'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
