import { RotateCw } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const rotateTool = defineTool({
  id: 'rotate',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['rotate-pdf'],
  automation: 'form',
  aliases: ['/rotate', '/rotate-pdf'],
  icon: RotateCw,
  name: () => translate('home.rotate.title', 'Rotate'),
  description: () => translate('home.rotate.desc', 'Turn the pages of a PDF by quarter turns.'),
  tags: () => translate('home.rotate.tags', 'turn, orientation, landscape, portrait'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.rotateOperationConfig),
});
