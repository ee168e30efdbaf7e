import { Highlighter } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const annotateTool = defineTool({
  id: 'annotate',
  category: 'standardTools',
  subcategory: 'general',
  endpoints: ['view-pdf'],
  automation: 'excluded',
  workbench: 'viewer',
  runsInPage: true,
  aliases: ['/annotations', '/annotate'],
  icon: Highlighter,
  name: () => translate('home.annotate.title', 'Annotate'),
  description: () => translate('home.annotate.desc', 'Highlight, underline and comment on a PDF.'),
  tags: () => translate('home.annotate.tags', 'highlight, comment, markup, notes'),
  component: lazy(() => import('./Panel')),
});
