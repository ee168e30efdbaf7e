import { Layers2 } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const overlayPdfsTool = defineTool({
  id: 'overlayPdfs',
  category: 'advancedTools',
  subcategory: 'advancedFormatting',
  endpoints: ['overlay-pdf'],
  automation: 'form',
  aliases: ['/overlay-pdfs', '/overlay-pdf'],
  icon: Layers2,
  name: () => translate('home.overlay-pdfs.title', 'Overlay PDFs'),
  description: () => translate('home.overlayPdfs.desc', 'Lay the pages of one PDF over another.'),
  tags: () => translate('home.overlayPdfs.tags', 'overlay, letterhead, background'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./operation')]).then(([form, operation]) => [
      form.default,
      operation.overlayPdfsOperationConfig.defaultParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.overlayPdfsOperationConfig),
});
