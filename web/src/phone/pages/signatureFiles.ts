// What the phone's signature page sends: names, the typed form and the crop of a drawing.

export const PHONE_PENS = [
  { label: 'Black', color: '#101010' },
  { label: 'Blue', color: '#1d4ed8' },
] as const;
export const PHONE_SIZES = [
  { label: 'S', width: 2 },
  { label: 'M', width: 3.5 },
  { label: 'L', width: 6 },
] as const;
export const TYPED_FONTS = ['Helvetica', 'Times-Roman', 'Courier', 'Arial', 'Georgia'] as const;
export const INK_MARGIN = 12;

export type SignatureSource = 'draw' | 'text' | 'photo';

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export function signatureFileName(source: SignatureSource, ms: number, type = 'image/png'): string {
  if (source === 'text') return `signature-text-${ms}.json`;
  if (source === 'draw') return `signature-draw-${ms}.png`;
  return `signature-photo-${ms}.${type === 'image/jpeg' ? 'jpg' : 'png'}`;
}

export function typedSignatureFile(text: string, fontFamily: string, color: string, ms: number): File {
  return new File([JSON.stringify({ text, fontFamily, color })], signatureFileName('text', ms), {
    type: 'application/json',
  });
}

/** The ink's box on an RGBA canvas (any pixel not fully transparent), or null when there is none. */
export function inkBox(data: Uint8ClampedArray, width: number, height: number): Box | null {
  let left = width;
  let top = height;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (data[(y * width + x) * 4 + 3]! === 0) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  return right < 0 ? null : { left, top, right, bottom };
}

/** The box grown by the margin on every side, kept on the canvas. */
export function withMargin(box: Box, margin: number, width: number, height: number): Box {
  return {
    left: Math.max(0, box.left - margin),
    top: Math.max(0, box.top - margin),
    right: Math.min(width - 1, box.right + margin),
    bottom: Math.min(height - 1, box.bottom + margin),
  };
}
