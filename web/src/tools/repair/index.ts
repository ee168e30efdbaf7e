import { Wrench } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { repairOperationConfig } from './operation';

export const repairTool: ToolDefinition = {
  id: 'repair',
  icon: Wrench,
  name: () => translate('home.repair.title', 'Repair'),
  description: () => translate('home.repair.desc', 'Try to fix a damaged PDF.'),
  tags: () => translate('home.repair.tags', 'fix, broken, corrupt'),
  component: lazy(() => import('./Panel')),
  operationConfig: repairOperationConfig as unknown as ToolDefinition['operationConfig'],
};
