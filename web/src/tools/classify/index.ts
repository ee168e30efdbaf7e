import { Tags } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const classifyTool: ToolDefinition = {
  id: 'classify',
  icon: Tags,
  name: () => translate('home.classify.title', 'Classify'),
  description: () => translate('home.classify.desc', 'Label a PDF by what it contains.'),
  tags: () => translate('home.classify.tags', 'classify, label, ai'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
