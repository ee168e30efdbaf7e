import { RefreshCw } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const autoRotateTool = defineTool({
  id: 'autoRotate',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['auto-rotate-pdf'],
  automation: 'form',
  icon: RefreshCw,
  name: () => translate('home.autoRotate.title', 'Auto Rotate'),
  description: () =>
    translate('home.autoRotate.desc', 'Turn pages that lie sideways or upside down the right way up.'),
  tags: () => translate('home.autoRotate.tags', 'orientation, upright, scan'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.autoRotateOperationConfig),
});
