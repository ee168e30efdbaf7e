import { Paperclip } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addAttachmentsTool: ToolDefinition = {
  id: 'addAttachments',
  icon: Paperclip,
  name: () => translate('home.addAttachments.title', 'Manage Attachments'),
  description: () =>
    translate('home.addAttachments.desc', 'Add, list and extract the files attached to a PDF.'),
  tags: () => translate('home.addAttachments.tags', 'attachments, embed, files'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
