import { FolderArchive } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const createPortfolioTool: ToolDefinition = {
  id: 'createPortfolio',
  icon: FolderArchive,
  name: () => translate('home.createPortfolio.title', 'Create Portfolio'),
  description: () => translate('home.createPortfolio.desc', 'Bundle several files into one PDF portfolio.'),
  tags: () => translate('home.createPortfolio.tags', 'portfolio, bundle, package'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
