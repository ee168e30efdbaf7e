import { ImagePlus } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const addImageTool = defineTool({
  id: 'addImage',
  category: 'standardTools',
  subcategory: 'general',
  endpoints: ['add-image'],
  automation: 'excluded',
  runsInPage: true,
  aliases: ['/add-image'],
  icon: ImagePlus,
  name: () => translate('home.addImage.title', 'Add Image'),
  description: () => translate('home.addImage.desc', 'Place an image on the pages of a PDF.'),
  tags: () => translate('home.addImage.tags', 'image, picture, logo, photo'),
  component: lazy(() => import('./Panel')),
});
