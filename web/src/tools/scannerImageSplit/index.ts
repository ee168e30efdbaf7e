import { ScanLine } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const scannerImageSplitTool = defineTool({
  id: 'scannerImageSplit',
  category: 'advancedTools',
  subcategory: 'advancedFormatting',
  maxFiles: -1,
  endpoints: ['extract-image-scans'],
  automation: 'form',
  aliases: ['/scanner-image-split', '/extract-image-scans'],
  icon: ScanLine,
  name: () => translate('home.scannerImageSplit.title', 'Detect & Split Scanned Photos'),
  description: () =>
    translate('home.scannerImageSplit.desc', 'Find photos on scanned pages and save each one.'),
  tags: () => translate('home.scannerImageSplit.tags', 'photos, scans, split'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.scannerImageSplitOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.scannerImageSplitOperationConfig),
});
