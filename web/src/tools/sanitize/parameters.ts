export interface SanitizeParameters {
  removeJavaScript: boolean;
  removeEmbeddedFiles: boolean;
  removeXMPMetadata: boolean;
  removeMetadata: boolean;
  removeLinks: boolean;
  removeFonts: boolean;
}

export const defaultSanitizeParameters: SanitizeParameters = {
  removeJavaScript: true,
  removeEmbeddedFiles: true,
  removeXMPMetadata: false,
  removeMetadata: false,
  removeLinks: false,
  removeFonts: false,
};

export const SANITIZE_OPTIONS: ReadonlyArray<{ key: keyof SanitizeParameters; label: string; desc: string }> =
  [
    {
      key: 'removeJavaScript',
      label: 'Remove JavaScript',
      desc: 'Remove JavaScript actions and scripts from the PDF',
    },
    {
      key: 'removeEmbeddedFiles',
      label: 'Remove Embedded Files',
      desc: 'Remove any files embedded within the PDF',
    },
    { key: 'removeXMPMetadata', label: 'Remove XMP Metadata', desc: 'Remove XMP metadata from the PDF' },
    {
      key: 'removeMetadata',
      label: 'Remove Document Metadata',
      desc: 'Remove document information metadata (title, author, etc.)',
    },
    {
      key: 'removeLinks',
      label: 'Remove Links',
      desc: 'Remove external links and launch actions from the PDF',
    },
    { key: 'removeFonts', label: 'Remove Fonts', desc: 'Remove embedded fonts from the PDF' },
  ];

export const SANITIZE_ENDPOINT_KEY = 'sanitize-pdf';

export function validateSanitizeParameters(parameters: SanitizeParameters): boolean {
  return SANITIZE_OPTIONS.some((option) => parameters[option.key]);
}
