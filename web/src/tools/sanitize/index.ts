import { ShieldCheck } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const sanitizeTool = defineTool({
  id: 'sanitize',
  category: 'standardTools',
  subcategory: 'documentSecurity',
  maxFiles: -1,
  endpoints: ['sanitize-pdf'],
  automation: 'form',
  aliases: ['/sanitize', '/sanitize-pdf'],
  icon: ShieldCheck,
  name: () => translate('home.sanitize.title', 'Sanitize'),
  description: () => translate('home.sanitize.desc', 'Remove scripts, links and hidden data from a PDF.'),
  tags: () => translate('home.sanitize.tags', 'clean, scrub, remove metadata, javascript'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultSanitizeParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.sanitizeOperationConfig),
});
