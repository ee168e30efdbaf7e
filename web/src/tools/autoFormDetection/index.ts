import { ScanSearch } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const autoFormDetectionTool: ToolDefinition = {
  id: 'autoFormDetection',
  icon: ScanSearch,
  name: () => translate('home.autoFormDetection.title', 'Auto Form Detection'),
  description: () =>
    translate('home.autoFormDetection.desc', 'Find form fields in a flat PDF and make them fillable.'),
  tags: () => translate('home.autoFormDetection.tags', 'detect fields, fillable, forms'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
  unavailableMessage: () =>
    translate(
      'home.autoFormDetection.unavailable',
      "Needs the AI detection model, which isn't installed on this server. An administrator can add it under Settings > Features > AI Form Detection.",
    ),
};
