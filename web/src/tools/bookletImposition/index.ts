import { BookOpenCheck } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { automationForm } from '../shared/automationForm';
import { bookletImpositionOperationConfig } from './operation';

export const bookletImpositionTool: ToolDefinition = {
  id: 'bookletImposition',
  icon: BookOpenCheck,
  name: () => translate('home.bookletImposition.title', 'Booklet Imposition'),
  description: () =>
    translate('home.bookletImposition.desc', 'Arrange pages for printing as a folded booklet.'),
  tags: () => translate('home.bookletImposition.tags', 'booklet, imposition, print'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    import('./Settings').then(({ default: Settings }) => ({
      default: automationForm(Settings, bookletImpositionOperationConfig.defaultParameters),
    })),
  ),
  operationConfig: bookletImpositionOperationConfig as unknown as ToolDefinition['operationConfig'],
};
