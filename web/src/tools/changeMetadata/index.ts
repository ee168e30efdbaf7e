import { FileText } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool, lazyAutomationForm } from '../framework/defineTool';

export const changeMetadataTool = defineTool({
  id: 'changeMetadata',
  category: 'standardTools',
  subcategory: 'documentReview',
  maxFiles: -1,
  endpoints: ['update-metadata'],
  automation: 'form',
  aliases: ['/change-metadata'],
  icon: FileText,
  name: () => translate('home.changeMetadata.title', 'Change Metadata'),
  description: () =>
    translate('home.changeMetadata.desc', 'Edit the title, author and other properties of a PDF.'),
  tags: () => translate('home.changeMetadata.tags', 'metadata, title, author, properties'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazyAutomationForm(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => [
      form.default,
      parameters.defaultChangeMetadataParameters,
    ]),
  ),
  operation: () => import('./operation').then((module) => module.changeMetadataOperationConfig),
});
