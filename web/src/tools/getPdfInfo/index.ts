import { Info } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const getPdfInfoTool = defineTool({
  id: 'getPdfInfo',
  category: 'standardTools',
  subcategory: 'verification',
  maxFiles: 1,
  endpoints: ['get-info-on-pdf'],
  automation: 'excluded',
  aliases: ['/get-pdf-info', '/get-info-on-pdf'],
  icon: Info,
  name: () => translate('home.getPdfInfo.title', 'Get ALL Info on PDF'),
  description: () => translate('home.getPdfInfo.desc', 'Show everything a PDF says about itself.'),
  tags: () => translate('home.getPdfInfo.tags', 'info, properties, details, inspect'),
  component: lazy(() => import('./Panel')),
});
