import { PenLine } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const signTool = defineTool({
  id: 'sign',
  category: 'standardTools',
  subcategory: 'signing',
  endpoints: ['sign'],
  automation: 'excluded',
  runsInPage: true,
  aliases: ['/sign'],
  icon: PenLine,
  name: () => translate('home.sign.title', 'Sign'),
  description: () => translate('home.sign.desc', 'Draw, type or place your signature on a PDF.'),
  tags: () => translate('home.sign.tags', 'signature, autograph, initials'),
  component: lazy(() => import('./Panel')),
});
