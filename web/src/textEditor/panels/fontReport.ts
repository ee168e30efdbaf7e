import { familyOfFontId } from '../commands/fallbackFamily';
import type { EditorDocument } from '../model/editorDocument';
import { fileFontHandle } from '../model/fileFonts';
import { readCmap, type Cmap } from '../model/fontCmap';
import type { PageSummary, RunSnapshot } from '../model/snapshot';
import type { TextWriter } from '../writer/textWriter';

export type FontStatus = 'standard' | 'subset' | 'embedded';

/** What a font can draw of the plain letters and digits. */
export interface FontCoverage {
  /** The font carries a program of its own. */
  program: boolean;
  /** Letters and digits its cmap lacks; null when the program has no cmap that can be read. */
  missing: string[] | null;
}

const NO_PROGRAM: FontCoverage = { program: false, missing: null };
const BASIC = [...'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'];
const SUBSET_PREFIX = /^[A-Z]{6}\+/;
const STANDARD_NAME =
  /^(helvetica|arial|times|timesroman|timesnewroman|courier|couriernew)(bold|italic|oblique|regular|roman|mt|ps)*$/;
const NOT_STANDARD =
  /black|rounded|narrow|condensed|light|thin|hairline|semibold|demibold|demi|medium|heavy|ultra|display|neue/;

export const fontName = (fontId: string) => familyOfFontId(fontId).replace(SUBSET_PREFIX, '');

export function fontStatus(fontId: string, subset: boolean): FontStatus {
  if (fontId.startsWith('base14:')) return 'standard';
  const squashed = fontName(fontId)
    .toLowerCase()
    .replace(/[\s_-]+/g, '');
  if (STANDARD_NAME.test(squashed) && !NOT_STANDARD.test(squashed)) return 'standard';
  return subset ? 'subset' : 'embedded';
}

export const missingBasic = (cmap: Cmap) => BASIC.filter((glyph) => !cmap.has(glyph.codePointAt(0)!));

/** The first `shown` glyphs joined by spaces, then " +n" for the others. */
export function glyphList(glyphs: readonly string[], shown: number): string {
  const rest = glyphs.length - shown;
  return glyphs.slice(0, shown).join(' ') + (rest > 0 ? ` +${rest}` : '');
}

function coverageOf(program: Uint8Array | null, cmap: Cmap | null = program ? readCmap(program) : null) {
  if (!program || program.length === 0) return NO_PROGRAM;
  return { program: true, missing: cmap ? missingBasic(cmap) : null };
}

/** Reads a font's coverage by its id: a font of the file, a device font the editor drew with, or none. */
export function coverageReader(
  document: EditorDocument | null,
  writer: TextWriter | null,
): (fontId: string) => FontCoverage {
  const known = new Map<string, FontCoverage>();
  const read = (fontId: string): FontCoverage => {
    const handle = fileFontHandle(fontId);
    if (handle !== null && document) {
      // For a font the file does not embed, the engine hands out its own substitute's program.
      if (document.engine.FPDFFont_GetIsEmbedded(handle) !== 1) return NO_PROGRAM;
      const font = document.fonts.get(handle);
      return coverageOf(font.program, font.cmap);
    }
    if (fontId.startsWith('device:') && writer)
      return coverageOf(writer.deviceFonts.cached(fontId.slice('device:'.length)));
    return NO_PROGRAM;
  };
  return (fontId) => {
    let coverage = known.get(fontId);
    if (!coverage) {
      coverage = read(fontId);
      known.set(fontId, coverage);
    }
    return coverage;
  };
}

export interface FontEntry {
  name: string;
  status: FontStatus;
  /** Page numbers, from 1, in order. */
  pages: number[];
  coverage: FontCoverage;
}

/** The fonts of every run, one entry per name and status, with the pages that use it. */
export function documentFonts(
  pages: readonly PageSummary[],
  coverage: (fontId: string) => FontCoverage,
): FontEntry[] {
  const entries = new Map<string, FontEntry>();
  for (const page of pages)
    for (const run of page.runs) {
      const name = fontName(run.fontId);
      const status = fontStatus(run.fontId, run.fontSubset === true);
      const key = `${status}\u0000${name}`;
      let entry = entries.get(key);
      if (!entry) {
        entry = { name, status, pages: [], coverage: NO_PROGRAM };
        entries.set(key, entry);
      }
      if (entry.pages.at(-1) !== page.pageIndex + 1) entry.pages.push(page.pageIndex + 1);
      if (!entry.coverage.program) entry.coverage = coverage(run.fontId);
    }
  return [...entries.values()].sort((p, q) => p.name.localeCompare(q.name));
}

export type FontsSummary = { kind: 'gaps'; count: number } | { kind: 'embedded' } | { kind: 'complete' };

export function fontsSummary(entries: readonly FontEntry[]): FontsSummary {
  const gaps = entries.filter((entry) => (entry.coverage.missing?.length ?? 0) > 0).length;
  if (gaps > 0) return { kind: 'gaps', count: gaps };
  if (entries.some((entry) => entry.coverage.program && entry.coverage.missing === null))
    return { kind: 'embedded' };
  return { kind: 'complete' };
}

export type FontNote =
  { kind: 'scanned' } | { kind: 'gaps'; name: string; glyphs: string } | { kind: 'unknown' } | null;

/** What the selected run's font can be trusted to draw, for the note beside its style. */
export function fontNote(run: RunSnapshot | undefined, coverage: (fontId: string) => FontCoverage): FontNote {
  if (!run) return null;
  if (run.renderMode === 3) return { kind: 'scanned' };
  const { program, missing } = coverage(run.fontId);
  if (!program) return null;
  if (missing === null) return { kind: 'unknown' };
  if (missing.length === 0) return null;
  return { kind: 'gaps', name: fontName(run.fontId), glyphs: missing.slice(0, 6).join(' ') };
}
