import { Unlock } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { unlockPDFFormsOperationConfig } from './operation';

export const unlockPDFFormsTool: ToolDefinition = {
  id: 'unlockPDFForms',
  icon: Unlock,
  name: () => translate('home.unlockPDFForms.title', 'Unlock PDF Forms'),
  description: () => translate('home.unlockPDFForms.desc', 'Make read-only form fields editable again.'),
  tags: () => translate('home.unlockPDFForms.tags', 'forms, unlock, read-only'),
  component: lazy(() => import('./Panel')),
  operationConfig: unlockPDFFormsOperationConfig as unknown as ToolDefinition['operationConfig'],
};
