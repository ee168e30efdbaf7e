import { ScanText } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const ocrTool: ToolDefinition = {
  id: 'ocr',
  icon: ScanText,
  name: () => translate('home.ocr.title', 'OCR'),
  description: () => translate('home.ocr.desc', 'Make the text of scanned pages searchable.'),
  tags: () => translate('home.ocr.tags', 'ocr, text recognition, searchable'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
