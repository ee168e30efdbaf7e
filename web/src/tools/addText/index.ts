import { TextCursorInput } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const addTextTool = defineTool({
  id: 'addText',
  category: 'standardTools',
  subcategory: 'general',
  endpoints: ['sign'],
  automation: 'excluded',
  runsInPage: true,
  aliases: ['/add-text'],
  icon: TextCursorInput,
  name: () => translate('home.addText.title', 'Add Text'),
  description: () => translate('home.addText.desc', 'Place text anywhere on the pages of a PDF.'),
  tags: () => translate('home.addText.tags', 'text, write, label, type'),
  component: lazy(() => import('./Panel')),
});
