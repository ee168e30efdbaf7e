import { BookOpen } from 'lucide-react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const readTool = defineTool({
  id: 'read',
  category: 'standardTools',
  subcategory: 'documentReview',
  endpoints: ['view-pdf'],
  automation: 'excluded',
  workbench: 'viewer',
  runsInPage: true,
  aliases: ['/read', '/view-pdf'],
  icon: BookOpen,
  name: () => translate('home.read.title', 'Read'),
  description: () => translate('home.read.desc', 'Read a PDF in the viewer.'),
  tags: () => translate('home.read.tags', 'view, open, read'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
});
