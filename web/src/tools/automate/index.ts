import { Bot } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';
import { CONVERSION_EXTENSIONS } from '../registry/fileFormats';

export const automateTool = defineTool({
  id: 'automate',
  category: 'advancedTools',
  subcategory: 'automation',
  maxFiles: -1,
  endpoints: ['automate'],
  automation: 'no',
  aliases: ['/automate', '/pipeline'],
  icon: Bot,
  name: () => translate('home.automate.title', 'Automate'),
  description: () => translate('home.automate.desc', 'Run several tools one after another as a pipeline.'),
  tags: () => translate('home.automate.tags', 'pipeline, workflow, batch'),
  component: lazy(() => import('./Panel')),
  supportedFormats: CONVERSION_EXTENSIONS,
});
