import { ImageOff } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const removeImageTool = defineTool({
  id: 'removeImage',
  category: 'standardTools',
  subcategory: 'removal',
  maxFiles: -1,
  endpoints: ['remove-image-pdf'],
  automation: 'no',
  aliases: ['/remove-image', '/remove-image-pdf'],
  icon: ImageOff,
  name: () => translate('home.removeImage.title', 'Remove Images'),
  description: () => translate('home.removeImage.desc', 'Remove every image from a PDF.'),
  tags: () => translate('home.removeImage.tags', 'images, strip, text only'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operation: () => import('./operation').then((module) => module.removeImageOperationConfig),
});
