import { RotateCw } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { rotateOperationConfig } from './operation';

export const rotateTool: ToolDefinition = {
  id: 'rotate',
  icon: RotateCw,
  name: () => translate('home.rotate.title', 'Rotate'),
  description: () => translate('home.rotate.desc', 'Turn the pages of a PDF by quarter turns.'),
  tags: () => translate('home.rotate.tags', 'turn, orientation, landscape, portrait'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: rotateOperationConfig as unknown as ToolDefinition['operationConfig'],
};
