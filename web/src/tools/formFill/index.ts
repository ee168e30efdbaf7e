import { FileInput } from 'lucide-react';
import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';

export const formFillTool = defineTool({
  id: 'formFill',
  category: 'standardTools',
  subcategory: 'general',
  endpoints: ['form-fill'],
  automation: 'excluded',
  workbench: 'viewer',
  icon: FileInput,
  name: () => translate('home.formFill.title', 'Form Editor'),
  description: () => translate('home.formFill.desc', 'Fill in and edit the form fields of a PDF.'),
  tags: () => translate('home.formFill.tags', 'forms, fill, fields'),
  component: lazy(() => import('./FormEditorPanel')),
});
