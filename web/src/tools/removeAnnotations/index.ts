import { Eraser } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const removeAnnotationsTool = defineTool({
  id: 'removeAnnotations',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: -1,
  endpoints: ['remove-annotations'],
  automation: 'no',
  runsInPage: true,
  aliases: ['/remove-annotations'],
  icon: Eraser,
  name: () => translate('home.removeAnnotations.title', 'Remove Annotations'),
  description: () =>
    translate('home.removeAnnotations.desc', 'Remove comments, highlights and other annotations.'),
  tags: () => translate('home.removeAnnotations.tags', 'annotations, comments, clean'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operation: () => import('./operation').then((module) => module.removeAnnotationsOperationConfig),
});
