import { GitCompare } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const compareTool = defineTool({
  id: 'compare',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: 2,
  endpoints: ['compare'],
  automation: 'excluded',
  runsInPage: true,
  aliases: ['/compare'],
  icon: GitCompare,
  name: () => translate('home.compare.title', 'Compare'),
  description: () => translate('home.compare.desc', 'Show the differences between two PDFs.'),
  tags: () => translate('home.compare.tags', 'diff, differences, versions'),
  component: lazy(() => import('./ComparePanel')),
});
