import { ListTree } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const editTableOfContentsTool = defineTool({
  id: 'editTableOfContents',
  category: 'standardTools',
  subcategory: 'documentReview',
  maxFiles: 1,
  endpoints: ['edit-table-of-contents'],
  automation: 'excluded',
  aliases: ['/edit-table-of-contents'],
  icon: ListTree,
  name: () => translate('home.editTableOfContents.title', 'Edit Table of Contents'),
  description: () =>
    translate('home.editTableOfContents.desc', 'Edit the bookmarks that make up a table of contents.'),
  tags: () => translate('home.editTableOfContents.tags', 'bookmarks, outline, contents'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.editTableOfContentsOperationConfig),
});
