import { FolderArchive } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { createPortfolioOperationConfig } from './operation';

export const createPortfolioTool: ToolDefinition = {
  id: 'createPortfolio',
  icon: FolderArchive,
  name: () => translate('home.createPortfolio.title', 'Create Portfolio'),
  description: () => translate('home.createPortfolio.desc', 'Bundle several files into one PDF portfolio.'),
  tags: () => translate('home.createPortfolio.tags', 'portfolio, bundle, package'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, createPortfolioOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: createPortfolioOperationConfig as unknown as ToolDefinition['operationConfig'],
};
