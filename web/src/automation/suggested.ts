import { translate } from '../i18n/translate';
import { NO_RESTRICTIONS } from '../tools/changePermissions/permissions';
import type { AutomationOperation } from './types';

export interface SuggestedAutomation {
  id: string;
  name: string;
  description: string;
  /** The icon's own name, as the list draws it. */
  icon: string;
  /** The icon key a copy is saved with. */
  iconKey: string;
  operations: AutomationOperation[];
}

const compress = (compressionLevel: number) => ({
  operation: 'compress',
  parameters: {
    compressionLevel,
    grayscale: false,
    expectedSize: '',
    compressionMethod: 'quality',
    fileSizeValue: '',
    fileSizeUnit: 'MB',
  },
});

const sanitize = (on: readonly string[]) => ({
  operation: 'sanitize',
  parameters: Object.fromEntries(
    [
      'removeJavaScript',
      'removeEmbeddedFiles',
      'removeXMPMetadata',
      'removeMetadata',
      'removeLinks',
      'removeFonts',
    ].map((key) => [key, on.includes(key)]),
  ),
});

const ocr = (additionalOptions: string[]) => ({
  operation: 'ocr',
  parameters: { languages: ['eng'], ocrType: 'skip-text', ocrRenderType: 'hocr', additionalOptions },
});

/** The built-in chains; fresh objects on every call, so a copy never shares state with the list. */
export function suggestedAutomations(): SuggestedAutomation[] {
  return [
    {
      id: 'secure-pdf-ingestion',
      name: translate('automate.suggested.securePdfIngestion.name', 'Secure PDF Ingestion'),
      description: translate(
        'automate.suggested.securePdfIngestion.description',
        'Comprehensive PDF processing workflow that sanitizes documents, applies OCR with cleanup, converts to PDF/A format for long-term archival, and optimizes file size.',
      ),
      icon: 'shield-check',
      iconKey: 'SecurityIcon',
      operations: [
        sanitize(['removeJavaScript', 'removeEmbeddedFiles', 'removeXMPMetadata', 'removeMetadata']),
        ocr(['clean', 'cleanFinal']),
        {
          operation: 'convert',
          parameters: {
            fromExtension: 'pdf',
            toExtension: 'pdfa',
            pdfaOptions: { outputFormat: 'pdfa-2b', strict: false },
          },
        },
        compress(5),
      ],
    },
    {
      id: 'pre-publish-sanitization',
      name: translate('automate.suggested.prePublishSanitization.name', 'Pre-publish Sanitization'),
      description: translate(
        'automate.suggested.prePublishSanitization.description',
        'Sanitization workflow that removes all hidden metadata, JavaScript, embedded files, annotations, and flattens forms to prevent data leakage before publishing PDFs online.',
      ),
      icon: 'shield',
      iconKey: 'SettingsIcon',
      operations: [
        sanitize([
          'removeJavaScript',
          'removeEmbeddedFiles',
          'removeXMPMetadata',
          'removeMetadata',
          'removeLinks',
        ]),
        { operation: 'flatten', parameters: { flattenOnlyForms: true } },
        { operation: 'removeAnnotations', parameters: {} },
        {
          operation: 'changeMetadata',
          parameters: {
            deleteAll: true,
            author: '',
            creationDate: '',
            creator: '',
            keywords: '',
            modificationDate: '',
            producer: '',
            subject: '',
            title: '',
            trapped: '',
          },
        },
        compress(3),
      ],
    },
    {
      id: 'email-preparation',
      name: translate('automate.suggested.emailPreparation.name', 'Email Preparation'),
      description: translate(
        'automate.suggested.emailPreparation.description',
        'Optimizes PDFs for email distribution by compressing files, splitting large documents into 20MB chunks for email compatibility, and removing metadata for privacy.',
      ),
      icon: 'shrink',
      iconKey: 'CompressIcon',
      operations: [
        compress(5),
        {
          operation: 'split',
          parameters: {
            method: 'bySize',
            pages: '',
            hDiv: '1',
            vDiv: '1',
            merge: false,
            splitValue: '20MB',
            bookmarkLevel: '1',
            includeMetadata: false,
            allowDuplicates: false,
            duplexMode: false,
          },
        },
        sanitize(['removeXMPMetadata', 'removeMetadata']),
      ],
    },
    {
      id: 'secure-workflow',
      name: translate('automate.suggested.secureWorkflow.name', 'Security Workflow'),
      // No password ships with the chain: one everybody can read would protect nothing.
      description: translate(
        'automate.suggested.secureWorkflow.description',
        'Secures PDF documents by removing potentially malicious content like JavaScript and embedded files, then adds password protection to prevent unauthorized access. Copy it to Saved and set your own password before running it.',
      ),
      icon: 'shield-check',
      iconKey: 'SecurityIcon',
      operations: [
        sanitize(['removeJavaScript', 'removeEmbeddedFiles']),
        {
          operation: 'addPassword',
          parameters: {
            password: '',
            ownerPassword: '',
            keyLength: 128,
            permissions: { ...NO_RESTRICTIONS },
          },
        },
      ],
    },
    {
      id: 'process-images',
      name: translate('automate.suggested.processImages.name', 'Process Images'),
      description: translate(
        'automate.suggested.processImages.description',
        'Converts multiple image files into a single PDF document, then applies OCR technology to extract searchable text from the images.',
      ),
      icon: 'star',
      iconKey: 'StarIcon',
      operations: [
        {
          operation: 'convert',
          parameters: {
            fromExtension: 'image',
            toExtension: 'pdf',
            imageOptions: {
              colorType: 'color',
              dpi: 300,
              singleOrMultiple: 'multiple',
              fitOption: 'maintainAspectRatio',
              autoRotate: true,
              combineImages: true,
            },
          },
        },
        ocr([]),
      ],
    },
  ];
}
