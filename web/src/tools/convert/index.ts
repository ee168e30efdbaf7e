import { ArrowLeftRight } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { convertOperationConfig } from './operation';
import { CONVERSION_EXTENSIONS } from '../registry/toolCatalog';

export const convertTool: ToolDefinition = {
  id: 'convert',
  icon: ArrowLeftRight,
  name: () => translate('home.convert.title', 'Convert'),
  description: () => translate('home.convert.desc', 'Convert files to and from PDF.'),
  tags: () => translate('home.convert.tags', 'convert, word, image, export'),
  component: lazy(() => import('./Panel')),
  operationConfig: convertOperationConfig as unknown as ToolDefinition['operationConfig'],
  supportedFormats: CONVERSION_EXTENSIONS,
};
