import { Type } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const pdfTextEditorTool: ToolDefinition = {
  id: 'pdfTextEditor',
  icon: Type,
  name: () => translate('home.pdfTextEditor.title', 'PDF Text Editor'),
  description: () => translate('home.pdfTextEditor.desc', 'Edit the text of a PDF directly on its pages.'),
  tags: () => translate('home.pdfTextEditor.tags', 'edit text, change wording, fix typos'),
  component: lazy(() => import('./PdfTextEditorPanel')),
};
