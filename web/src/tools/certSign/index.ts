import { BadgeCheck } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const certSignTool = defineTool({
  id: 'certSign',
  category: 'standardTools',
  subcategory: 'signing',
  maxFiles: -1,
  endpoints: ['cert-sign'],
  automation: 'form',
  aliases: ['/cert-sign', '/manage-signatures'],
  icon: BadgeCheck,
  name: () => translate('home.certSign.title', 'Certificate Sign'),
  description: () => translate('home.certSign.desc', 'Sign a PDF with a digital certificate.'),
  tags: () => translate('home.certSign.tags', 'digital signature, certificate, pkcs12'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operation: () => import('./operation').then((module) => module.certSignOperationConfig),
});
