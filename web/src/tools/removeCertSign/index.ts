import { ShieldOff } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const removeCertSignTool = defineTool({
  id: 'removeCertSign',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: -1,
  endpoints: ['remove-cert-sign'],
  automation: 'no',
  aliases: ['/remove-certificate-sign', '/remove-cert-sign'],
  icon: ShieldOff,
  name: () => translate('home.removeCertSign.title', 'Remove Certificate Sign'),
  description: () => translate('home.removeCertSign.desc', 'Remove the digital signatures of a PDF.'),
  tags: () => translate('home.removeCertSign.tags', 'signature, remove, unsign'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.removeCertSignOperationConfig),
});
