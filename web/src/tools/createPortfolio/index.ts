import { FolderArchive } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';
import { automationForm } from '../shared/automationForm';

export const createPortfolioTool = defineTool({
  id: 'createPortfolio',
  category: 'standardTools',
  subcategory: 'pageFormatting',
  maxFiles: -1,
  endpoints: ['create-portfolio'],
  automation: 'form',
  aliases: ['/create-portfolio'],
  icon: FolderArchive,
  name: () => translate('home.createPortfolio.title', 'Create Portfolio'),
  description: () => translate('home.createPortfolio.desc', 'Bundle several files into one PDF portfolio.'),
  tags: () => translate('home.createPortfolio.tags', 'portfolio, bundle, package'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => ({
      default: automationForm(form.default, operation.createPortfolioOperationConfig.defaultParameters),
    })),
  ),
  operation: () => import('./operation').then((module) => module.createPortfolioOperationConfig),
});
