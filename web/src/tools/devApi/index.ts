import { Terminal } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const devApiTool: ToolDefinition = {
  id: 'devApi',
  icon: Terminal,
  name: () => translate('home.devApi.title', 'API'),
  description: () =>
    translate('home.devApi.desc', 'Open the documentation of the processing server interface.'),
  tags: () => translate('home.devApi.tags', 'api, developer, swagger'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
