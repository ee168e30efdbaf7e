import { Terminal } from 'lucide-react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const devApiTool = defineTool({
  id: 'devApi',
  category: 'advancedTools',
  subcategory: 'developerTools',
  endpoints: ['dev-api-docs'],
  automation: 'excluded',
  link: '/swagger-ui/index.html',
  aliases: ['/dev-api'],
  icon: Terminal,
  name: () => translate('home.devApi.title', 'API'),
  description: () =>
    translate('home.devApi.desc', 'Open the documentation of the processing server interface.'),
  tags: () => translate('home.devApi.tags', 'api, developer, swagger'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
});
