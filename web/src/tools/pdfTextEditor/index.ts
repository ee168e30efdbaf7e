import { Type } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const pdfTextEditorTool = defineTool({
  id: 'pdfTextEditor',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: 1,
  endpoints: ['text-editor-pdf'],
  automation: 'excluded',
  runsInPage: true,
  aliases: ['/pdf-text-editor'],
  icon: Type,
  name: () => translate('home.pdfTextEditor.title', 'PDF Text Editor'),
  description: () => translate('home.pdfTextEditor.desc', 'Edit the text of a PDF directly on its pages.'),
  tags: () => translate('home.pdfTextEditor.tags', 'edit text, change wording, fix typos'),
  component: lazy(() => import('./PdfTextEditorPanel')),
});
