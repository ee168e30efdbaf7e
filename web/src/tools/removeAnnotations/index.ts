import { Eraser } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const removeAnnotationsTool: ToolDefinition = {
  id: 'removeAnnotations',
  icon: Eraser,
  name: () => translate('home.removeAnnotations.title', 'Remove Annotations'),
  description: () =>
    translate('home.removeAnnotations.desc', 'Remove comments, highlights and other annotations.'),
  tags: () => translate('home.removeAnnotations.tags', 'annotations, comments, clean'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
