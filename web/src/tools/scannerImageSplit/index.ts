import { ScanLine } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { scannerImageSplitOperationConfig } from './operation';

export const scannerImageSplitTool: ToolDefinition = {
  id: 'scannerImageSplit',
  icon: ScanLine,
  name: () => translate('home.scannerImageSplit.title', 'Detect & Split Scanned Photos'),
  description: () =>
    translate('home.scannerImageSplit.desc', 'Find photos on scanned pages and save each one.'),
  tags: () => translate('home.scannerImageSplit.tags', 'photos, scans, split'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, scannerImageSplitOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: scannerImageSplitOperationConfig as unknown as ToolDefinition['operationConfig'],
};
