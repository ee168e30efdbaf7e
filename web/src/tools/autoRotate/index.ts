import { RefreshCw } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const autoRotateTool: ToolDefinition = {
  id: 'autoRotate',
  icon: RefreshCw,
  name: () => translate('home.autoRotate.title', 'Auto Rotate'),
  description: () =>
    translate('home.autoRotate.desc', 'Turn pages that lie sideways or upside down the right way up.'),
  tags: () => translate('home.autoRotate.tags', 'orientation, upright, scan'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
