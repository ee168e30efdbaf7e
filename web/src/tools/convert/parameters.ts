import { allowedTargets, endpointKeyFor } from './formats';

export type SmartDetectionType = 'none' | 'images' | 'web' | 'mixed';

export interface ConvertImageOptions {
  colorType: 'color' | 'grayscale' | 'blackwhite';
  dpi: number;
  singleOrMultiple: 'multiple' | 'single';
  fitOption: 'maintainAspectRatio' | 'fitDocumentToPage' | 'fillPage';
  autoRotate: boolean;
  combineImages: boolean;
}

export interface ConvertParameters {
  fromExtension: string;
  toExtension: string;
  imageOptions: ConvertImageOptions;
  htmlOptions: { zoomLevel: number };
  emailOptions: {
    includeAttachments: boolean;
    maxAttachmentSizeMB: number;
    downloadHtml: boolean;
    includeAllRecipients: boolean;
  };
  pdfaOptions: { outputFormat: string; strict: boolean };
  pdfUaOptions: {
    profile: 'ua1' | 'ua2';
    language: string;
    overrideLanguage: boolean;
    title: string;
    embedFonts: boolean;
    /** Lines of the form id=text. */
    altText: string;
  };
  pdfxOptions: { outputFormat: string };
  cbrOptions: { optimizeForEbook: boolean };
  pdfToCbrOptions: { dpi: number };
  cbzOptions: { optimizeForEbook: boolean };
  cbzOutputOptions: { dpi: number };
  ebookOptions: {
    embedAllFonts: boolean;
    includeTableOfContents: boolean;
    includePageNumbers: boolean;
    optimizeForEbook: boolean;
  };
  epubOptions: { detectChapters: boolean; targetDevice: string; outputFormat: 'EPUB' | 'AZW3' };
  isSmartDetection: boolean;
  smartDetectionType: SmartDetectionType;
  /** Unset until the user flips the switch: the server's default then applies. */
  useTarnwellOfficeConvert?: boolean;
}

export const KINDLE_EINK_DEVICE = 'KINDLE_EINK_TEXT';

export const DEFAULT_IMAGE_OPTIONS: ConvertImageOptions = {
  colorType: 'color',
  dpi: 300,
  singleOrMultiple: 'multiple',
  fitOption: 'maintainAspectRatio',
  autoRotate: true,
  combineImages: true,
};

export const defaultConvertParameters: ConvertParameters = {
  fromExtension: '',
  toExtension: '',
  imageOptions: DEFAULT_IMAGE_OPTIONS,
  htmlOptions: { zoomLevel: 1 },
  emailOptions: {
    includeAttachments: true,
    maxAttachmentSizeMB: 10,
    downloadHtml: false,
    includeAllRecipients: false,
  },
  pdfaOptions: { outputFormat: 'pdfa-2b', strict: false },
  pdfUaOptions: {
    profile: 'ua1',
    language: 'en-GB',
    overrideLanguage: false,
    title: '',
    embedFonts: true,
    altText: '',
  },
  pdfxOptions: { outputFormat: 'pdfx' },
  cbrOptions: { optimizeForEbook: false },
  pdfToCbrOptions: { dpi: 150 },
  cbzOptions: { optimizeForEbook: false },
  cbzOutputOptions: { dpi: 150 },
  ebookOptions: {
    embedAllFonts: false,
    includeTableOfContents: false,
    includePageNumbers: false,
    optimizeForEbook: false,
  },
  epubOptions: { detectChapters: true, targetDevice: 'TABLET_PHONE_IMAGES', outputFormat: 'EPUB' },
  isSmartDetection: false,
  smartDetectionType: 'none',
};

export function validateConvertParameters(parameters: ConvertParameters): boolean {
  const { fromExtension: source, toExtension: target } = parameters;
  return source !== '' && target !== '' && allowedTargets(source).includes(target);
}

const SMART_ENDPOINT_KEYS: Readonly<Record<Exclude<SmartDetectionType, 'none'>, string>> = {
  mixed: 'file-to-pdf',
  images: 'img-to-pdf',
  web: 'html-to-pdf',
};

/** The endpoint key the panel checks: the current pair's, or the smart detection's. */
export function convertEndpointName(parameters: ConvertParameters): string {
  if (parameters.isSmartDetection && parameters.smartDetectionType !== 'none') {
    return SMART_ENDPOINT_KEYS[parameters.smartDetectionType];
  }
  return endpointKeyFor(parameters.fromExtension, parameters.toExtension) ?? '';
}
