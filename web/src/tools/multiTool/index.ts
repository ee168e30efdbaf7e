import { LayoutGrid } from 'lucide-react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const multiToolTool = defineTool({
  id: 'multiTool',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: ['multi-tool'],
  automation: 'excluded',
  workbench: 'pageEditor',
  runsInPage: true,
  aliases: ['/multi-tool'],
  icon: LayoutGrid,
  name: () => translate('home.multiTool.title', 'Multi-Tool'),
  description: () =>
    translate('home.multiTool.desc', 'Arrange, rotate and remove pages of your files in one view.'),
  tags: () => translate('home.multiTool.tags', 'pages, organize, arrange, page editor'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
});
