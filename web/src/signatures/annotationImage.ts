// Which placed annotations carry an image, and where that image is.

const IMAGE_FIELDS = [
  'imageSrc',
  'imageData',
  'appearance',
  'stampData',
  'contents',
  'data',
  'customData',
  'asset',
] as const;
const MAX_DEPTH = 6;

function search(value: unknown, depth: number): string | null {
  if (depth > MAX_DEPTH || value === null || value === undefined) return null;
  if (typeof value === 'string') return value.startsWith('data:image') ? value : null;
  if (typeof value !== 'object') return null;
  const entries = Array.isArray(value) ? value : Object.values(value as Record<string, unknown>);
  for (const entry of entries) {
    const found = search(entry, depth + 1);
    if (found) return found;
  }
  return null;
}

/** The first "data:image" text found in an annotation's image fields, looking at most six levels deep. */
export function findImageData(annotation: Record<string, unknown>): string | null {
  for (const field of IMAGE_FIELDS) {
    const found = search(annotation[field], 1);
    if (found) return found;
  }
  return null;
}

export interface AnnotationLike {
  id: string;
  [key: string]: unknown;
}

export interface PageItemRect {
  x: number;
  y: number;
  width?: number;
  height?: number;
}

/** The annotation's rectangle, whichever of its rectangle fields holds it. */
export function annotationRect(annotation: AnnotationLike): PageItemRect | null {
  for (const field of ['rect', 'bounds', 'rectangle', 'position'] as const) {
    const value = annotation[field] as Record<string, unknown> | undefined;
    if (!value || typeof value !== 'object') continue;
    const origin = (value.origin as Record<string, unknown> | undefined) ?? value;
    const size = (value.size as Record<string, unknown> | undefined) ?? value;
    const x = Number(origin.x);
    const y = Number(origin.y);
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    const width = size.width === undefined ? undefined : Number(size.width);
    const height = size.height === undefined ? undefined : Number(size.height);
    return { x, y, width, height };
  }
  return null;
}
