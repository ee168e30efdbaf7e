import { ShieldOff } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removeCertSignTool: ToolDefinition = {
  id: 'removeCertSign',
  icon: ShieldOff,
  name: () => translate('home.removeCertSign.title', 'Remove Certificate Sign'),
  description: () => translate('home.removeCertSign.desc', 'Remove the digital signatures of a PDF.'),
  tags: () => translate('home.removeCertSign.tags', 'signature, remove, unsign'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
