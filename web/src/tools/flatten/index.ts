import { Layers } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const flattenTool: ToolDefinition = {
  id: 'flatten',
  icon: Layers,
  name: () => translate('home.flatten.title', 'Flatten'),
  description: () =>
    translate('home.flatten.desc', 'Turn form fields and annotations into plain page content.'),
  tags: () => translate('home.flatten.tags', 'flatten, forms, annotations'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
