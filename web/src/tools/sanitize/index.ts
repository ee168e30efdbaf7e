import { ShieldCheck } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const sanitizeTool: ToolDefinition = {
  id: 'sanitize',
  icon: ShieldCheck,
  name: () => translate('home.sanitize.title', 'Sanitize'),
  description: () => translate('home.sanitize.desc', 'Remove scripts, links and hidden data from a PDF.'),
  tags: () => translate('home.sanitize.tags', 'clean, scrub, remove metadata, javascript'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
