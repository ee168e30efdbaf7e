import { GitCompare } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const compareTool: ToolDefinition = {
  id: 'compare',
  icon: GitCompare,
  name: () => translate('home.compare.title', 'Compare'),
  description: () => translate('home.compare.desc', 'Show the differences between two PDFs.'),
  tags: () => translate('home.compare.tags', 'diff, differences, versions'),
  component: lazy(() => import('./ComparePanel')),
};
