import { FileInput } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const formFillTool: ToolDefinition = {
  id: 'formFill',
  icon: FileInput,
  name: () => translate('home.formFill.title', 'Form Editor'),
  description: () => translate('home.formFill.desc', 'Fill in and edit the form fields of a PDF.'),
  tags: () => translate('home.formFill.tags', 'forms, fill, fields'),
  component: lazy(() => import('./FormEditorPanel')),
};
