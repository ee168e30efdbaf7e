import { Bot } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { CONVERSION_EXTENSIONS } from '../registry/toolCatalog';

export const automateTool: ToolDefinition = {
  id: 'automate',
  icon: Bot,
  name: () => translate('home.automate.title', 'Automate'),
  description: () => translate('home.automate.desc', 'Run several tools one after another as a pipeline.'),
  tags: () => translate('home.automate.tags', 'pipeline, workflow, batch'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
  supportedFormats: CONVERSION_EXTENSIONS,
};
