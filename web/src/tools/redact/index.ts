import { EyeOff } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const redactTool = defineTool({
  id: 'redact',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: ['auto-redact'],
  automation: 'form',
  aliases: ['/redact', '/auto-redact'],
  icon: EyeOff,
  name: () => translate('home.redact.title', 'Redact'),
  description: () => translate('home.redact.desc', 'Black out text you do not want to share.'),
  tags: () => translate('home.redact.tags', 'redact, black out, hide'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.redactOperationConfig),
});
