import { Layers2 } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const overlayPdfsTool: ToolDefinition = {
  id: 'overlayPdfs',
  icon: Layers2,
  name: () => translate('home.overlay-pdfs.title', 'Overlay PDFs'),
  description: () => translate('home.overlayPdfs.desc', 'Lay the pages of one PDF over another.'),
  tags: () => translate('home.overlayPdfs.tags', 'overlay, letterhead, background'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
