import { BadgeCheck } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { certSignOperationConfig } from './operation';

export const certSignTool: ToolDefinition = {
  id: 'certSign',
  icon: BadgeCheck,
  name: () => translate('home.certSign.title', 'Certificate Sign'),
  description: () => translate('home.certSign.desc', 'Sign a PDF with a digital certificate.'),
  tags: () => translate('home.certSign.tags', 'digital signature, certificate, pkcs12'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() => import('./AutomationSettings')),
  operationConfig: certSignOperationConfig as unknown as ToolDefinition['operationConfig'],
};
