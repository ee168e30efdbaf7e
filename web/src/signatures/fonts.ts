/// <reference types="vite/client" />
// The faces signatures and stamps are drawn in, from the front end's own build.
// The stamp families are served under the names users pick from free faces with
// the same metrics, because Arial and Georgia cannot ship and Linux machines differ.
import allura from '@fontsource/allura/files/allura-latin-400-normal.woff2?url';
import arimo from '@fontsource/arimo/files/arimo-latin-400-normal.woff2?url';
import caveat from '@fontsource/caveat/files/caveat-latin-400-normal.woff2?url';
import cousine from '@fontsource/cousine/files/cousine-latin-400-normal.woff2?url';
import dancingScript from '@fontsource/dancing-script/files/dancing-script-latin-400-normal.woff2?url';
import gelasio from '@fontsource/gelasio/files/gelasio-latin-400-normal.woff2?url';
import greatVibes from '@fontsource/great-vibes/files/great-vibes-latin-400-normal.woff2?url';
import homemadeApple from '@fontsource/homemade-apple/files/homemade-apple-latin-400-normal.woff2?url';
import mrsSaintDelafield from '@fontsource/mrs-saint-delafield/files/mrs-saint-delafield-latin-400-normal.woff2?url';
import tinos from '@fontsource/tinos/files/tinos-latin-400-normal.woff2?url';

export interface ScriptFont {
  family: string;
  /** How much larger or smaller the preview is drawn, so the styles look alike in size. */
  previewScale: number;
}

export const SCRIPT_FONTS: readonly ScriptFont[] = [
  { family: 'Mrs Saint Delafield', previewScale: 1.3 },
  { family: 'Great Vibes', previewScale: 1 },
  { family: 'Dancing Script', previewScale: 0.85 },
  { family: 'Caveat', previewScale: 0.95 },
  { family: 'Homemade Apple', previewScale: 0.58 },
  { family: 'Allura', previewScale: 1.1 },
];

export const INKS = [
  { label: 'Black', value: '#111111' },
  { label: 'Navy', value: '#16233f' },
  { label: 'Blue', value: '#1d4ed8' },
] as const;

export const STAMP_FAMILIES = ['Helvetica', 'Times-Roman', 'Courier', 'Arial', 'Georgia'] as const;

const FACES: ReadonlyArray<[string, string]> = [
  ['Mrs Saint Delafield', mrsSaintDelafield],
  ['Great Vibes', greatVibes],
  ['Dancing Script', dancingScript],
  ['Caveat', caveat],
  ['Homemade Apple', homemadeApple],
  ['Allura', allura],
  ['Helvetica', arimo],
  ['Arial', arimo],
  ['Times-Roman', tinos],
  ['Courier', cousine],
  ['Georgia', gelasio],
];

let registered = false;

/** Adds the faces to the page once; each loads when first used. */
export function registerSignatureFonts(): void {
  if (registered || typeof document === 'undefined' || typeof FontFace === 'undefined') return;
  registered = true;
  for (const [family, url] of FACES) document.fonts.add(new FontFace(family, `url(${url})`));
}
