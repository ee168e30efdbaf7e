import { ImageOff } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { removeImageOperationConfig } from './operation';

export const removeImageTool: ToolDefinition = {
  id: 'removeImage',
  icon: ImageOff,
  name: () => translate('home.removeImage.title', 'Remove Images'),
  description: () => translate('home.removeImage.desc', 'Remove every image from a PDF.'),
  tags: () => translate('home.removeImage.tags', 'images, strip, text only'),
  component: lazy(() => import('./Panel')),
  automationSettings: null,
  operationConfig: removeImageOperationConfig as unknown as ToolDefinition['operationConfig'],
};
