import { Layers2 } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { overlayPdfsOperationConfig } from './operation';

export const overlayPdfsTool: ToolDefinition = {
  id: 'overlayPdfs',
  icon: Layers2,
  name: () => translate('home.overlay-pdfs.title', 'Overlay PDFs'),
  description: () => translate('home.overlayPdfs.desc', 'Lay the pages of one PDF over another.'),
  tags: () => translate('home.overlayPdfs.tags', 'overlay, letterhead, background'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, overlayPdfsOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: overlayPdfsOperationConfig as unknown as ToolDefinition['operationConfig'],
};
