import { FilePen } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const autoRenameTool = defineTool({
  id: 'autoRename',
  category: 'advancedTools',
  subcategory: 'automation',
  maxFiles: -1,
  endpoints: ['auto-rename'],
  automation: 'no',
  aliases: ['/auto-rename'],
  icon: FilePen,
  name: () => translate('home.autoRename.title', 'Auto Rename PDF File'),
  description: () => translate('home.autoRename.desc', 'Name a PDF after the title found in its text.'),
  tags: () => translate('home.autoRename.tags', 'rename, title, file name'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultAutoRenameParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.autoRenameOperationConfig),
});
