import { Eraser } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { removeAnnotationsOperationConfig } from './operation';

export const removeAnnotationsTool: ToolDefinition = {
  id: 'removeAnnotations',
  icon: Eraser,
  name: () => translate('home.removeAnnotations.title', 'Remove Annotations'),
  description: () =>
    translate('home.removeAnnotations.desc', 'Remove comments, highlights and other annotations.'),
  tags: () => translate('home.removeAnnotations.tags', 'annotations, comments, clean'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operationConfig: removeAnnotationsOperationConfig as unknown as ToolDefinition['operationConfig'],
};
