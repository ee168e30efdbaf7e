import { Paperclip } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const addAttachmentsTool = defineTool({
  id: 'addAttachments',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: 1,
  endpoints: [
    'add-attachments',
    'batch-process-attachments',
    'list-attachments',
    'extract-single-attachment',
  ],
  automation: 'form',
  aliases: ['/add-attachments'],
  icon: Paperclip,
  name: () => translate('home.addAttachments.title', 'Manage Attachments'),
  description: () =>
    translate('home.addAttachments.desc', 'Add, list and extract the files attached to a PDF.'),
  tags: () => translate('home.addAttachments.tags', 'attachments, embed, files'),
  component: lazy(() => import('./Panel')),
});
