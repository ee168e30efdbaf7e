import { FileCheck } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const validateSignatureTool = defineTool({
  id: 'validateSignature',
  category: 'standardTools',
  subcategory: 'verification',
  maxFiles: -1,
  endpoints: ['validate-signature'],
  automation: 'excluded',
  aliases: ['/validate-signature'],
  icon: FileCheck,
  name: () => translate('home.validateSignature.title', 'Validate PDF Signature'),
  description: () => translate('home.validateSignature.desc', 'Check the digital signatures of a PDF.'),
  tags: () => translate('home.validateSignature.tags', 'verify, signature, certificate'),
  component: lazy(() => import('./Panel')),
});
