import { FolderArchive } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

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
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.createPortfolioOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.createPortfolioOperationConfig),
});
