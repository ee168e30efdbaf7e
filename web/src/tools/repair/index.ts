import { Wrench } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const repairTool: ToolDefinition = {
  id: 'repair',
  icon: Wrench,
  name: () => translate('home.repair.title', 'Repair'),
  description: () => translate('home.repair.desc', 'Try to fix a damaged PDF.'),
  tags: () => translate('home.repair.tags', 'fix, broken, corrupt'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
