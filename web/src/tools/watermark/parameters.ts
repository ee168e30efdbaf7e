export type WatermarkType = 'text' | 'image';

export interface WatermarkParameters {
  /** No default: the user picks one first. */
  watermarkType?: WatermarkType;
  watermarkText: string;
  watermarkImage: File | null;
  fontSize: number;
  rotation: number;
  /** Percent, 0 to 100. */
  opacity: number;
  widthSpacer: number;
  heightSpacer: number;
  alphabet: string;
  customColor: string;
  convertPDFToImage: boolean;
}

export const defaultWatermarkParameters: WatermarkParameters = {
  watermarkType: undefined,
  watermarkText: '',
  watermarkImage: null,
  fontSize: 12,
  rotation: 0,
  opacity: 50,
  widthSpacer: 50,
  heightSpacer: 50,
  alphabet: 'roman',
  customColor: '#d3d3d3',
  convertPDFToImage: false,
};

export const WATERMARK_ENDPOINT_KEY = 'add-watermark';

export function validateWatermarkParameters(parameters: WatermarkParameters): boolean {
  if (parameters.watermarkType === 'text') return parameters.watermarkText.trim() !== '';
  if (parameters.watermarkType === 'image') return parameters.watermarkImage !== null;
  return false;
}
