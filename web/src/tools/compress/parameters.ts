export interface CompressParameters {
  compressionLevel: number;
  grayscale: boolean;
  lineArt: boolean;
  lineArtThreshold: number;
  lineArtEdgeLevel: 1 | 2 | 3;
  compressionMethod: 'quality' | 'filesize';
  fileSizeValue: string;
  fileSizeUnit: 'MB' | 'KB';
  linearize: boolean;
}

export const defaultCompressParameters: CompressParameters = {
  compressionLevel: 5,
  grayscale: false,
  lineArt: false,
  lineArtThreshold: 50,
  lineArtEdgeLevel: 3,
  compressionMethod: 'quality',
  fileSizeValue: '',
  fileSizeUnit: 'MB',
  linearize: false,
};

export const COMPRESS_ENDPOINT_KEY = 'compress-pdf';
export const IMAGEMAGICK_GROUP = 'ImageMagick';

export function validateCompressParameters(parameters: CompressParameters): boolean {
  const level = parameters.compressionLevel;
  if (!Number.isInteger(level) || level < 1 || level > 9) return false;
  return parameters.compressionMethod !== 'filesize' || parameters.fileSizeValue.trim() !== '';
}

/** Line art detail levels 1 to 5 and the thresholds they stand for. */
export const LINE_ART_THRESHOLDS: readonly number[] = [20, 35, 50, 65, 80];

export function thresholdForLevel(level: number): number {
  return LINE_ART_THRESHOLDS[Math.min(5, Math.max(1, Math.round(level))) - 1]!;
}

/** The level shown for a threshold: the nearest one (the lower on a tie). */
export function levelForThreshold(threshold: number): number {
  let best = 0;
  LINE_ART_THRESHOLDS.forEach((value, index) => {
    if (Math.abs(value - threshold) < Math.abs(LINE_ART_THRESHOLDS[best]! - threshold)) best = index;
  });
  return best + 1;
}

export function qualityHint(level: number): { key: string; text: string } {
  if (level <= 3) {
    return { key: 'compress.hint.low', text: 'Lower values preserve quality but result in larger files' };
  }
  if (level <= 6) {
    return { key: 'compress.hint.medium', text: 'Medium compression with moderate quality reduction' };
  }
  return {
    key: 'compress.hint.high',
    text: 'Higher values reduce file size significantly but may reduce image clarity',
  };
}
