import { Minimize2 } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { compressOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const compressTool: ToolDefinition = {
  id: 'compress',
  icon: Minimize2,
  name: () => translate('home.compress.title', 'Compress'),
  description: () => translate('home.compress.desc', 'Make a PDF smaller.'),
  tags: () => translate('home.compress.tags', 'shrink, reduce size, optimize'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultCompressParameters),
    })),
  ),
  operationConfig: compressOperationConfig as unknown as ToolDefinition['operationConfig'],
};
