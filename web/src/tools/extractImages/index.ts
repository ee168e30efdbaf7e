import { Images } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { extractImagesOperationConfig } from './operation';

export const extractImagesTool: ToolDefinition = {
  id: 'extractImages',
  icon: Images,
  name: () => translate('home.extractImages.title', 'Extract Images'),
  description: () => translate('home.extractImages.desc', 'Save the images inside a PDF as files.'),
  tags: () => translate('home.extractImages.tags', 'images, pictures, export'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, extractImagesOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: extractImagesOperationConfig as unknown as ToolDefinition['operationConfig'],
};
