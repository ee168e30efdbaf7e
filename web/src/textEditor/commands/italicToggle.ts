import type { RunSnapshot } from '../model/snapshot';
import type { PlanContext } from '../plans/planContext';
import type { DeviceFamily } from '../writer/fallbackFonts';
import { standardVariant, type BaseFace } from '../writer/standard14';
import type { Command } from './command';
import { familyOfFontId } from './fallbackFamily';
import { asOne } from './selectionActions';
import { SetFontFamilyCommand } from './setFontFamily';

export const isBoldFont = (fontId: string) => /bold|black|heavy/i.test(fontId);
export const isItalicFont = (fontId: string) => /italic|oblique/i.test(fontId);

const STYLE_WORDS = new Set(['bold', 'italic', 'oblique', 'regular', 'book', 'normal', 'mt', 'ps']);
const squash = (name: string) => name.toLowerCase().replace(/[\s_-]+/g, '');

/** A family name without its style words: "Arial-BoldItalicMT" and "Arial Bold" are both "Arial". */
export function plainFamily(family: string): string {
  return family
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .split(/[\s_,-]+/)
    .filter((word) => word !== '' && !STYLE_WORDS.has(word.toLowerCase()))
    .join(' ');
}

const STANDARD_FACE = /^(helvetica|times|courier)/i;

export interface ItalicCounterpart {
  family: string;
  /** A local font, whose bytes must be loaded before it can draw. */
  device: boolean;
}

/** The family a run takes when its italic state flips; null when no such family is at hand. */
export function italicCounterpart(
  fontId: string,
  deviceFamilies: readonly DeviceFamily[] | null,
): ItalicCounterpart | null {
  const family = familyOfFontId(fontId);
  const bold = isBoldFont(fontId);
  const italic = !isItalicFont(fontId);
  const face = STANDARD_FACE.exec(family)?.[1];
  if (face) {
    const base = (face.charAt(0).toUpperCase() + face.slice(1).toLowerCase()) as BaseFace;
    return { family: standardVariant(base, bold, italic), device: false };
  }
  const wanted = squash(plainFamily(family));
  const device = deviceFamilies?.find(
    (entry) =>
      squash(entry.family) === wanted &&
      entry.styles.some(
        (style) => /bold|black|heavy/i.test(style) === bold && /italic|oblique/i.test(style) === italic,
      ),
  );
  if (!device) return null;
  const name = [device.family, bold ? 'Bold' : '', italic ? 'Italic' : ''].filter(Boolean).join(' ');
  return { family: name, device: true };
}

/** True when some unlocked selected run has a family of the other italic state. */
export function canToggleItalic(
  runs: RunSnapshot[],
  deviceFamilies: readonly DeviceFamily[] | null,
): boolean {
  return runs.some((run) => !run.locked && italicCounterpart(run.fontId, deviceFamilies) !== null);
}

/**
 * Flips each unlocked run between upright and italic. A device font's bytes are
 * loaded first, since the writer draws with a device font only once it has them;
 * a run whose counterpart cannot be loaded is left alone.
 */
export async function toggleItalic(
  context: PlanContext,
  runs: RunSnapshot[],
  deviceFamilies: readonly DeviceFamily[] | null,
): Promise<Command | null> {
  const commands: Command[] = [];
  for (const run of runs) {
    if (run.locked) continue;
    const counterpart = italicCounterpart(run.fontId, deviceFamilies);
    if (!counterpart) continue;
    if (counterpart.device && !(await context.writer.deviceFonts.load(counterpart.family))) continue;
    commands.push(new SetFontFamilyCommand(context, run.pageIndex, run.id, counterpart.family));
  }
  return asOne(commands);
}
