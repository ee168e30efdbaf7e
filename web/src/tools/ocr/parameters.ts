export type OcrType = 'skip-text' | 'force-ocr' | 'Normal';
export type OcrOption = 'sidecar' | 'deskew' | 'clean' | 'cleanFinal' | 'removeImagesAfter';

export interface OcrParameters {
  languages: string[];
  ocrType: OcrType;
  ocrRenderType: 'hocr' | 'sandwich';
  additionalOptions: OcrOption[];
}

export const defaultOcrParameters: OcrParameters = {
  languages: [],
  ocrType: 'skip-text',
  ocrRenderType: 'hocr',
  additionalOptions: [],
};

export const OCR_TYPES: ReadonlyArray<{ value: OcrType; label: string; key: string }> = [
  { value: 'skip-text', label: 'Auto (skip text layers)', key: 'ocr.ocrType.auto' },
  { value: 'force-ocr', label: 'Force (re-OCR all, replace text)', key: 'ocr.ocrType.force' },
  { value: 'Normal', label: 'Strict (abort if text found)', key: 'ocr.ocrType.strict' },
];

export const OCR_OPTIONS: readonly OcrOption[] = [
  'sidecar',
  'deskew',
  'clean',
  'cleanFinal',
  'removeImagesAfter',
];

export const OCR_ENDPOINT_KEY = 'ocr-pdf';

export function validateOcrParameters(parameters: OcrParameters): boolean {
  return parameters.languages.length > 0;
}
