import { Wrench } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const repairTool = defineTool({
  id: 'repair',
  category: 'advancedTools',
  subcategory: 'advancedFormatting',
  maxFiles: -1,
  endpoints: ['repair'],
  automation: 'no',
  aliases: ['/repair'],
  icon: Wrench,
  name: () => translate('home.repair.title', 'Repair'),
  description: () => translate('home.repair.desc', 'Try to fix a damaged PDF.'),
  tags: () => translate('home.repair.tags', 'fix, broken, corrupt'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.repairOperationConfig),
});
