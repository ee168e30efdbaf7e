import { ListTree } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { editTableOfContentsOperationConfig } from './operation';

export const editTableOfContentsTool: ToolDefinition = {
  id: 'editTableOfContents',
  icon: ListTree,
  name: () => translate('home.editTableOfContents.title', 'Edit Table of Contents'),
  description: () =>
    translate('home.editTableOfContents.desc', 'Edit the bookmarks that make up a table of contents.'),
  tags: () => translate('home.editTableOfContents.tags', 'bookmarks, outline, contents'),
  component: lazy(() => import('./Panel')),
  operationConfig: editTableOfContentsOperationConfig as unknown as ToolDefinition['operationConfig'],
};
