import { BadgeCheck } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const certSignTool: ToolDefinition = {
  id: 'certSign',
  icon: BadgeCheck,
  name: () => translate('home.certSign.title', 'Certificate Sign'),
  description: () => translate('home.certSign.desc', 'Sign a PDF with a digital certificate.'),
  tags: () => translate('home.certSign.tags', 'digital signature, certificate, pkcs12'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
