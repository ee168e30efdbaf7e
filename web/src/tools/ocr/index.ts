import { ScanText } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { ocrOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const ocrTool: ToolDefinition = {
  id: 'ocr',
  icon: ScanText,
  name: () => translate('home.ocr.title', 'OCR'),
  description: () => translate('home.ocr.desc', 'Make the text of scanned pages searchable.'),
  tags: () => translate('home.ocr.tags', 'ocr, text recognition, searchable'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultOcrParameters),
    })),
  ),
  operationConfig: ocrOperationConfig as unknown as ToolDefinition['operationConfig'],
};
