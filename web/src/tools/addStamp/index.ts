import { Stamp } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { addStampOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const addStampTool: ToolDefinition = {
  id: 'addStamp',
  icon: Stamp,
  name: () => translate('home.addStamp.title', 'Add Stamp to PDF'),
  description: () => translate('home.addStamp.desc', 'Stamp text or an image onto chosen pages.'),
  tags: () => translate('home.addStamp.tags', 'stamp, mark, approve'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultAddStampParameters),
    })),
  ),
  operationConfig: addStampOperationConfig as unknown as ToolDefinition['operationConfig'],
};
