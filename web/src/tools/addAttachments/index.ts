import { Paperclip } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addAttachmentsTool: ToolDefinition = {
  id: 'addAttachments',
  icon: Paperclip,
  name: () => translate('home.addAttachments.title', 'Manage Attachments'),
  description: () =>
    translate('home.addAttachments.desc', 'Add, list and extract the files attached to a PDF.'),
  tags: () => translate('home.addAttachments.tags', 'attachments, embed, files'),
  component: lazy(() => import('./Panel')),
};
