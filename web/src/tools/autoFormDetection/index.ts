import { ScanSearch } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const autoFormDetectionTool = defineTool({
  id: 'autoFormDetection',
  category: 'standardTools',
  subcategory: 'automation',
  maxFiles: 1,
  endpoints: ['form-detection'],
  automation: 'form',
  icon: ScanSearch,
  name: () => translate('home.autoFormDetection.title', 'Auto Form Detection'),
  description: () =>
    translate('home.autoFormDetection.desc', 'Find form fields in a flat PDF and make them fillable.'),
  tags: () => translate('home.autoFormDetection.tags', 'detect fields, fillable, forms'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.autoFormDetectionOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.autoFormDetectionOperationConfig),
  unavailableMessage: () =>
    translate(
      'home.autoFormDetection.unavailable',
      "Needs the AI detection model, which isn't installed on this server. An administrator can add it under Settings > Features > AI Form Detection.",
    ),
});
