import { EyeOff } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { redactOperationConfig } from './operation';

export const redactTool: ToolDefinition = {
  id: 'redact',
  icon: EyeOff,
  name: () => translate('home.redact.title', 'Redact'),
  description: () => translate('home.redact.desc', 'Black out text you do not want to share.'),
  tags: () => translate('home.redact.tags', 'redact, black out, hide'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: redactOperationConfig as unknown as ToolDefinition['operationConfig'],
};
