import { Crop } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { cropOperationConfig } from './operation';

export const cropTool: ToolDefinition = {
  id: 'crop',
  icon: Crop,
  name: () => translate('home.crop.title', 'Crop PDF'),
  description: () => translate('home.crop.desc', 'Trim the margins of PDF pages.'),
  tags: () => translate('home.crop.tags', 'crop, trim, margins'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, cropOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: cropOperationConfig as unknown as ToolDefinition['operationConfig'],
};
