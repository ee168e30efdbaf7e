import { FilePen } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const autoRenameTool: ToolDefinition = {
  id: 'autoRename',
  icon: FilePen,
  name: () => translate('home.autoRename.title', 'Auto Rename PDF File'),
  description: () => translate('home.autoRename.desc', 'Name a PDF after the title found in its text.'),
  tags: () => translate('home.autoRename.tags', 'rename, title, file name'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
