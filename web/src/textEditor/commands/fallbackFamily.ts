import type { TextWriter } from '../writer/textWriter';
import { standardVariant, type BaseFace } from '../writer/standard14';

/** The family part of a font id: what follows its last ":". */
export function familyOfFontId(fontId: string): string {
  return fontId.slice(fontId.lastIndexOf(':') + 1);
}

const TIMES_LIKE =
  /times|serif|roman|georgia|garamond|minion|palatino|cambria|book ?antiqua|cmr|lmroman|(?<![a-z])lmr/i;

/**
 * The family used wherever a run's text is redrawn without its own font: a loaded
 * local font of the run's family, else the standard-14 face that resembles it.
 * `baseName` is the file font's base font name: an embedded font's id carries the
 * family its program names ("Nimbus Sans L"), which leaves out the weight and slant
 * that the base name keeps ("NimbusSanL-Bold").
 */
export function fallbackFamily(
  fontId: string,
  loadedDeviceFamilies: ReadonlySet<string> = new Set(),
  baseName = '',
): string {
  const family = familyOfFontId(fontId);
  if (loadedDeviceFamilies.has(family.toLowerCase())) return family;
  if (fontId.startsWith('device:')) return fontId.slice('device:'.length);
  const names = baseName ? `${fontId} ${baseName}` : fontId;
  const bold = /bold|black|heavy/i.test(names);
  const italic = /italic|oblique/i.test(names);
  let face: BaseFace = 'Helvetica';
  if (/mono|courier|consol/i.test(names)) face = 'Courier';
  else if (TIMES_LIKE.test(names)) face = 'Times';
  return standardVariant(face, bold, italic);
}

/** How often the writer has drawn with a device family; it counts by the family's lower-case name. */
export function deviceFontUses(writer: Pick<TextWriter, 'deviceFontUsage'>, family: string): number {
  return writer.deviceFontUsage.get(family.toLowerCase()) ?? 0;
}

/** The font id of text that the editor drew in a family. */
export function editorFontId(family: string, deviceFontUsed: boolean): string {
  return deviceFontUsed ? `device:${family}` : `base14:${family}`;
}
