import { BookOpenCheck } from 'lucide-react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';

export const bookletImpositionTool: ToolDefinition = {
  id: 'bookletImposition',
  icon: BookOpenCheck,
  name: () => translate('home.bookletImposition.title', 'Booklet Imposition'),
  description: () =>
    translate('home.bookletImposition.desc', 'Arrange pages for printing as a folded booklet.'),
  tags: () => translate('home.bookletImposition.tags', 'booklet, imposition, print'),
  // Its panel comes with the tool's own work; until then the picker shows it as coming soon.
  component: null,
};
