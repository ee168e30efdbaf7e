export type ReplaceColorOption =
  'HIGH_CONTRAST_COLOR' | 'FULL_INVERSION' | 'CUSTOM_COLOR' | 'COLOR_SPACE_CONVERSION';

export interface ReplaceColorParameters {
  replaceAndInvertOption: ReplaceColorOption;
  highContrastColorCombination: string;
  textColor: string;
  backGroundColor: string;
}

export const defaultReplaceColorParameters: ReplaceColorParameters = {
  replaceAndInvertOption: 'HIGH_CONTRAST_COLOR',
  highContrastColorCombination: 'WHITE_TEXT_ON_BLACK',
  textColor: '#000000',
  backGroundColor: '#ffffff',
};

export const REPLACE_COLOR_OPTIONS: ReadonlyArray<{ value: ReplaceColorOption; label: string }> = [
  { value: 'HIGH_CONTRAST_COLOR', label: 'High contrast' },
  { value: 'FULL_INVERSION', label: 'Invert all colours' },
  { value: 'CUSTOM_COLOR', label: 'Custom' },
  { value: 'COLOR_SPACE_CONVERSION', label: 'Convert to CMYK' },
];

export const HIGH_CONTRAST_COMBINATIONS: ReadonlyArray<{ value: string; label: string }> = [
  { value: 'WHITE_TEXT_ON_BLACK', label: 'White text on black background' },
  { value: 'BLACK_TEXT_ON_WHITE', label: 'Black text on white background' },
  { value: 'YELLOW_TEXT_ON_BLACK', label: 'Yellow text on black background' },
  { value: 'GREEN_TEXT_ON_BLACK', label: 'Green text on black background' },
];

export const REPLACE_COLOR_ENDPOINT_KEY = 'replace-invert-pdf';
