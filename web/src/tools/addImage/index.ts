import { ImagePlus } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const addImageTool: ToolDefinition = {
  id: 'addImage',
  icon: ImagePlus,
  name: () => translate('home.addImage.title', 'Add Image'),
  description: () => translate('home.addImage.desc', 'Place an image on the pages of a PDF.'),
  tags: () => translate('home.addImage.tags', 'image, picture, logo, photo'),
  component: lazy(() => import('./Panel')),
};
