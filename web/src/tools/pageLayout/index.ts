import { LayoutPanelLeft } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { pageLayoutOperationConfig } from './operation';

export const pageLayoutTool: ToolDefinition = {
  id: 'pageLayout',
  icon: LayoutPanelLeft,
  name: () => translate('home.pageLayout.title', 'Multi-Page Layout'),
  description: () => translate('home.pageLayout.desc', 'Put several pages on one sheet.'),
  tags: () => translate('home.pageLayout.tags', 'n-up, pages per sheet, layout'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, pageLayoutOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: pageLayoutOperationConfig as unknown as ToolDefinition['operationConfig'],
};
