import { Bot } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { CONVERSION_EXTENSIONS } from '../registry/toolCatalog';

export const automateTool: ToolDefinition = {
  id: 'automate',
  icon: Bot,
  name: () => translate('home.automate.title', 'Automate'),
  description: () => translate('home.automate.desc', 'Run several tools one after another as a pipeline.'),
  tags: () => translate('home.automate.tags', 'pipeline, workflow, batch'),
  component: lazy(() => import('./Panel')),
  supportedFormats: CONVERSION_EXTENSIONS,
};
