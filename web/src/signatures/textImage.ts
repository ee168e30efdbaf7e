// Typed text turned into a PNG: the stamp preview of a text item and a typed
// library signature.
import { registerSignatureFonts } from './fonts';
import type { TextAlignment } from './types';

export interface TextBoxMetrics {
  width: number;
  height: number;
  paddingX: number;
  paddingY: number;
}

/** The box around a text item: padding 0.8 × size across and 0.6 × size up and down. */
export function textBox(textWidth: number, fontSize: number): TextBoxMetrics {
  const paddingX = Math.max(4, Math.round(0.8 * fontSize));
  const paddingY = Math.max(4, Math.round(0.6 * fontSize));
  return {
    paddingX,
    paddingY,
    width: Math.max(12, Math.ceil(textWidth + 2 * paddingX)),
    height: Math.max(12, Math.ceil(fontSize + 2 * paddingY)),
  };
}

/** A typed signature's canvas: the measured text plus 12 % of the font size on every side. */
export function typedSignatureBox(textWidth: number, ascent: number, descent: number, fontSize: number) {
  const margin = Math.ceil(fontSize * 0.12);
  return {
    margin,
    width: Math.ceil(textWidth) + 2 * margin,
    height: Math.ceil(ascent + descent) + 2 * margin,
  };
}

/** CSS font family text; generic fallbacks keep the preview readable while a face loads. */
export function cssFamily(family: string): string {
  const generic = /courier/i.test(family)
    ? 'monospace'
    : /times|georgia/i.test(family)
      ? 'serif'
      : 'sans-serif';
  return `"${family}", ${generic}`;
}

async function loadFace(font: string): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return;
  registerSignatureFonts();
  try {
    await document.fonts.load(font);
  } catch {
    // A face that will not load falls back to the generic family; the text still shows.
  }
}

/** A text item as a PNG data URL at twice the pixel size, with its size in CSS pixels (points at zoom 1). */
export async function renderTextItem(
  text: string,
  fontFamily = 'Helvetica',
  fontSize = 16,
  color = '#000000',
  align: TextAlignment = 'left',
): Promise<{ dataUrl: string; width: number; height: number }> {
  const font = `${fontSize}px ${cssFamily(fontFamily)}`;
  await loadFace(font);
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Canvas is unavailable');
  context.font = font;
  const box = textBox(context.measureText(text).width, fontSize);
  canvas.width = box.width * 2;
  canvas.height = box.height * 2;
  context.scale(2, 2);
  context.font = font;
  context.fillStyle = color;
  context.textBaseline = 'middle';
  context.textAlign = align;
  const x = align === 'left' ? box.paddingX : align === 'right' ? box.width - box.paddingX : box.width / 2;
  context.fillText(text, x, box.height / 2);
  return { dataUrl: canvas.toDataURL('image/png'), width: box.width, height: box.height };
}

/** A typed library signature: the name in a script face at 120 px, loaded first. */
export async function renderTypedSignature(name: string, fontFamily: string, color: string): Promise<string> {
  const size = 120;
  const font = `${size}px ${cssFamily(fontFamily)}`;
  await loadFace(font);
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Canvas is unavailable');
  context.font = font;
  const metrics = context.measureText(name);
  const ascent = metrics.actualBoundingBoxAscent || size * 0.8;
  const descent = metrics.actualBoundingBoxDescent || size * 0.2;
  const box = typedSignatureBox(metrics.width, ascent, descent, size);
  canvas.width = box.width;
  canvas.height = box.height;
  context.font = font;
  context.fillStyle = color;
  context.textBaseline = 'alphabetic';
  context.fillText(name, box.margin, box.margin + ascent);
  return canvas.toDataURL('image/png');
}
