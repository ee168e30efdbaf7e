import { ShieldOff } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { removeCertSignOperationConfig } from './operation';

export const removeCertSignTool: ToolDefinition = {
  id: 'removeCertSign',
  icon: ShieldOff,
  name: () => translate('home.removeCertSign.title', 'Remove Certificate Sign'),
  description: () => translate('home.removeCertSign.desc', 'Remove the digital signatures of a PDF.'),
  tags: () => translate('home.removeCertSign.tags', 'signature, remove, unsign'),
  component: lazy(() => import('./Panel')),
  operationConfig: removeCertSignOperationConfig as unknown as ToolDefinition['operationConfig'],
};
