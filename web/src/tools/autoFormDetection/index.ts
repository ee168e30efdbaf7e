import { ScanSearch } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { autoFormDetectionOperationConfig } from './operation';

export const autoFormDetectionTool: ToolDefinition = {
  id: 'autoFormDetection',
  icon: ScanSearch,
  name: () => translate('home.autoFormDetection.title', 'Auto Form Detection'),
  description: () =>
    translate('home.autoFormDetection.desc', 'Find form fields in a flat PDF and make them fillable.'),
  tags: () => translate('home.autoFormDetection.tags', 'detect fields, fillable, forms'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, autoFormDetectionOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: autoFormDetectionOperationConfig as unknown as ToolDefinition['operationConfig'],
  unavailableMessage: () =>
    translate(
      'home.autoFormDetection.unavailable',
      "Needs the AI detection model, which isn't installed on this server. An administrator can add it under Settings > Features > AI Form Detection.",
    ),
};
