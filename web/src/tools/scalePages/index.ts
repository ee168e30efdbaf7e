import { Scaling } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const scalePagesTool: ToolDefinition = {
  id: 'scalePages',
  icon: Scaling,
  name: () => translate('home.scalePages.title', 'Adjust page size/scale'),
  description: () => translate('home.scalePages.desc', 'Change the page size or scale the content of a PDF.'),
  tags: () => translate('home.scalePages.tags', 'resize, scale, page size, A4'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
