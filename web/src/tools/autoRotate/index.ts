import { RefreshCw } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { autoRotateOperationConfig } from './operation';

export const autoRotateTool: ToolDefinition = {
  id: 'autoRotate',
  icon: RefreshCw,
  name: () => translate('home.autoRotate.title', 'Auto Rotate'),
  description: () =>
    translate('home.autoRotate.desc', 'Turn pages that lie sideways or upside down the right way up.'),
  tags: () => translate('home.autoRotate.tags', 'orientation, upright, scan'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: autoRotateOperationConfig as unknown as ToolDefinition['operationConfig'],
};
