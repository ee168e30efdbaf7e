import { Info } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const getPdfInfoTool: ToolDefinition = {
  id: 'getPdfInfo',
  icon: Info,
  name: () => translate('home.getPdfInfo.title', 'Get ALL Info on PDF'),
  description: () => translate('home.getPdfInfo.desc', 'Show everything a PDF says about itself.'),
  tags: () => translate('home.getPdfInfo.tags', 'info, properties, details, inspect'),
  component: lazy(() => import('./Panel')),
};
