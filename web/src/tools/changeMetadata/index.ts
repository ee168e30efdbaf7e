import { FileText } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const changeMetadataTool: ToolDefinition = {
  id: 'changeMetadata',
  icon: FileText,
  name: () => translate('home.changeMetadata.title', 'Change Metadata'),
  description: () =>
    translate('home.changeMetadata.desc', 'Edit the title, author and other properties of a PDF.'),
  tags: () => translate('home.changeMetadata.tags', 'metadata, title, author, properties'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
