import { ArrowLeftRight } from 'lucide-react';

import { lazy } from 'react';

import { translate } from '../../i18n/translate';
import { defineTool } from '../framework/defineTool';
import { CONVERSION_EXTENSIONS } from '../registry/fileFormats';

export const convertTool = defineTool({
  id: 'convert',
  category: 'recommendedTools',
  subcategory: 'general',
  maxFiles: -1,
  endpoints: [
    'pdf-to-img',
    'img-to-pdf',
    'pdf-to-word',
    'pdf-to-presentation',
    'pdf-to-text',
    'pdf-to-html',
    'pdf-to-xml',
    'html-to-pdf',
    'markdown-to-pdf',
    'file-to-pdf',
    'pdf-to-csv',
    'pdf-to-xlsx',
    'pdf-to-markdown',
    'pdf-to-pdfa',
    'eml-to-pdf',
    'pdf-to-epub',
  ],
  automation: 'form',
  aliases: [
    '/convert',
    '/convert-pdf',
    '/file-to-pdf',
    '/eml-to-pdf',
    '/html-to-pdf',
    '/markdown-to-pdf',
    '/pdf-to-csv',
    '/pdf-to-xlsx',
    '/pdf-to-img',
    '/pdf-to-markdown',
    '/pdf-to-pdfa',
    '/pdf-to-word',
    '/pdf-to-xml',
    '/cbr-to-pdf',
    '/pdf-to-cbr',
    '/cbz-to-pdf',
    '/pdf-to-cbz',
    '/img-to-pdf',
    '/pdf-to-presentation',
    '/pdf-to-text',
    '/pdf-to-html',
  ],
  icon: ArrowLeftRight,
  name: () => translate('home.convert.title', 'Convert'),
  description: () => translate('home.convert.desc', 'Convert files to and from PDF.'),
  tags: () => translate('home.convert.tags', 'convert, word, image, export'),
  component: lazy(() => import('./Panel')),
  operation: () => import('./operation').then((module) => module.convertOperationConfig),
  supportedFormats: CONVERSION_EXTENSIONS,
});
