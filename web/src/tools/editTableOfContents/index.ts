import { ListTree } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const editTableOfContentsTool: ToolDefinition = {
  id: 'editTableOfContents',
  icon: ListTree,
  name: () => translate('home.editTableOfContents.title', 'Edit Table of Contents'),
  description: () =>
    translate('home.editTableOfContents.desc', 'Edit the bookmarks that make up a table of contents.'),
  tags: () => translate('home.editTableOfContents.tags', 'bookmarks, outline, contents'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
