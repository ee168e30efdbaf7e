import { ArrowLeftRight } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { CONVERSION_EXTENSIONS } from '../registry/toolCatalog';

export const convertTool: ToolDefinition = {
  id: 'convert',
  icon: ArrowLeftRight,
  name: () => translate('home.convert.title', 'Convert'),
  description: () => translate('home.convert.desc', 'Convert files to and from PDF.'),
  tags: () => translate('home.convert.tags', 'convert, word, image, export'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
  supportedFormats: CONVERSION_EXTENSIONS,
};
