import { FileText } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import type { ToolDefinition } from '../framework/toolDefinition';
import { changeMetadataOperationConfig } from './operation';
import { automationForm } from '../shared/automationForm';

export const changeMetadataTool: ToolDefinition = {
  id: 'changeMetadata',
  icon: FileText,
  name: () => translate('home.changeMetadata.title', 'Change Metadata'),
  description: () =>
    translate('home.changeMetadata.desc', 'Edit the title, author and other properties of a PDF.'),
  tags: () => translate('home.changeMetadata.tags', 'metadata, title, author, properties'),
  component: lazy(() => import('./Panel')),
  automationSettings: lazy(() =>
    Promise.all([import('./Settings'), import('./parameters')]).then(([form, parameters]) => ({
      default: automationForm(form.default, parameters.defaultChangeMetadataParameters),
    })),
  ),
  operationConfig: changeMetadataOperationConfig as unknown as ToolDefinition['operationConfig'],
};
