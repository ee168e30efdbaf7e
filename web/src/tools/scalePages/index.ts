import { Scaling } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { scalePagesOperationConfig } from './operation';

export const scalePagesTool: ToolDefinition = {
  id: 'scalePages',
  icon: Scaling,
  name: () => translate('home.scalePages.title', 'Adjust page size/scale'),
  description: () => translate('home.scalePages.desc', 'Change the page size or scale the content of a PDF.'),
  tags: () => translate('home.scalePages.tags', 'resize, scale, page size, A4'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, scalePagesOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: scalePagesOperationConfig as unknown as ToolDefinition['operationConfig'],
};
