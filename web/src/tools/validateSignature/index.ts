import { FileCheck } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const validateSignatureTool: ToolDefinition = {
  id: 'validateSignature',
  icon: FileCheck,
  name: () => translate('home.validateSignature.title', 'Validate PDF Signature'),
  description: () => translate('home.validateSignature.desc', 'Check the digital signatures of a PDF.'),
  tags: () => translate('home.validateSignature.tags', 'verify, signature, certificate'),
  component: lazy(() => import('./Panel')),
};
