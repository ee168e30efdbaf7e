import { ShieldCheck } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { sanitizeOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const sanitizeTool: ToolDefinition = {
  id: 'sanitize',
  icon: ShieldCheck,
  name: () => translate('home.sanitize.title', 'Sanitize'),
  description: () => translate('home.sanitize.desc', 'Remove scripts, links and hidden data from a PDF.'),
  tags: () => translate('home.sanitize.tags', 'clean, scrub, remove metadata, javascript'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultSanitizeParameters),
    })),
  ),
  operationConfig: sanitizeOperationConfig as unknown as ToolDefinition['operationConfig'],
};
