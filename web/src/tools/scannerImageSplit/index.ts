import { ScanLine } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const scannerImageSplitTool: ToolDefinition = {
  id: 'scannerImageSplit',
  icon: ScanLine,
  name: () => translate('home.scannerImageSplit.title', 'Detect & Split Scanned Photos'),
  description: () =>
    translate('home.scannerImageSplit.desc', 'Find photos on scanned pages and save each one.'),
  tags: () => translate('home.scannerImageSplit.tags', 'photos, scans, split'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
