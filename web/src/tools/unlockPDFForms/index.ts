import { Unlock } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const unlockPDFFormsTool = defineTool({
  id: 'unlockPDFForms',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['unlock-pdf-forms'],
  automation: 'no',
  aliases: ['/unlock-pdf-forms'],
  icon: Unlock,
  name: () => translate('home.unlockPDFForms.title', 'Unlock PDF Forms'),
  description: () => translate('home.unlockPDFForms.desc', 'Make read-only form fields editable again.'),
  tags: () => translate('home.unlockPDFForms.tags', 'forms, unlock, read-only'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.unlockPDFFormsOperationConfig),
});
