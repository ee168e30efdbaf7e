import { Droplet } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { watermarkOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const watermarkTool: ToolDefinition = {
  id: 'watermark',
  icon: Droplet,
  name: () => translate('home.watermark.title', 'Add Watermark'),
  description: () => translate('home.watermark.desc', 'Put a text or image watermark on every page.'),
  tags: () => translate('home.watermark.tags', 'watermark, stamp, brand'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultWatermarkParameters),
    })),
  ),
  operationConfig: watermarkOperationConfig as unknown as ToolDefinition['operationConfig'],
};
