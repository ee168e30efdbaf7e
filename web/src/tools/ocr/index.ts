import { ScanText } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const ocrTool = defineTool({
  id: 'ocr',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: ['ocr-pdf'],
  automation: 'form',
  aliases: ['/ocr', '/ocr-pdf'],
  icon: ScanText,
  name: () => translate('home.ocr.title', 'OCR'),
  description: () => translate('home.ocr.desc', 'Make the text of scanned pages searchable.'),
  tags: () => translate('home.ocr.tags', 'ocr, text recognition, searchable'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultOcrParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.ocrOperationConfig),
});
