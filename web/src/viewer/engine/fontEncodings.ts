// The glyph names a file's fonts give their codes (/Encoding /Differences, else an
// embedded Type 1 program's own encoding), read from the file's own bytes: the engine
// tells a page's text only in Unicode, and where a font gives a code no Unicode the name
// is all there is to go by. The file is indexed once, on the first page that needs it;
// objects are read as they are asked for.
import { bytesToLatin1 } from '../../textEditor/pdfRaw/latin1';
import { parseRawIndex, type RawIndex } from '../../textEditor/pdfRaw/rawIndex';
import { arrayItems, dictEntries, type Span } from '../../textEditor/pdfRaw/tokenizer';

/** How deep form pictures inside form pictures are searched for the fonts they use. */
const MOST_NESTED_FORMS = 4;

const SUBSET_TAG = /^[A-Z]{6}\+/u;

/** A font program's encoding entry, "dup 12 /fi put". */
const PROGRAM_CODE = /\bdup\s+(\d+)\s*\/([^\s/[\]{}()<>%]+)\s+put\b/gu;

/** How much of a font program's readable part is searched for its encoding. */
const MOST_CLEAR_TEXT = 64 * 1024;

/** A name object's text ("/f_i", "/A#20B") as the name it stands for. */
function nameOf(text: string | null | undefined): string | null {
  const trimmed = text?.trim();
  if (!trimmed?.startsWith('/')) return null;
  return trimmed
    .slice(1)
    .replace(/#([0-9A-Fa-f]{2})/gu, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

export class FontEncodings {
  private index: RawIndex | null | undefined;
  private readonly pages = new Map<number, Map<string, Map<number, string>>>();

  constructor(private readonly bytes: ArrayBuffer | Uint8Array) {}

  private raw(): RawIndex | null {
    if (this.index === undefined)
      this.index = parseRawIndex(this.bytes instanceof Uint8Array ? this.bytes : new Uint8Array(this.bytes));
    return this.index;
  }

  /**
   * The glyph names the page's font of this name gives its codes (only the codes its
   * encoding names one by one); empty when the file does not tell.
   */
  glyphNames(pageIndex: number, fontName: string): ReadonlyMap<number, string> {
    let fonts = this.pages.get(pageIndex);
    if (!fonts) {
      fonts = this.readPage(pageIndex);
      this.pages.set(pageIndex, fonts);
    }
    return fonts.get(fontName) ?? fonts.get(fontName.replace(SUBSET_TAG, '')) ?? new Map();
  }

  private readPage(pageIndex: number): Map<string, Map<number, string>> {
    const fonts = new Map<string, Map<number, string>>();
    const index = this.raw();
    const page = index?.pageNumberAt(pageIndex) ?? null;
    if (!index || page === null) return fonts;
    const visited = new Set<string>();
    const readResources = (resources: string | null, depth: number) => {
      const entries = resources ? dictEntries(resources, 0)?.entries : undefined;
      if (!entries) return;
      for (const font of this.values(entries.get('Font'))) this.readFont(font, fonts);
      if (depth >= MOST_NESTED_FORMS) return;
      for (const [key, form] of this.valueSpans(entries.get('XObject'))) {
        if (visited.has(key)) continue;
        visited.add(key);
        const dict = dictEntries(form, 0)?.entries;
        if (nameOf(dict?.get('Subtype')?.text) !== 'Form') continue;
        readResources(index.resolve(dict?.get('Resources')?.text), depth + 1);
      }
    };
    readResources(index.resolve(index.pageInherited(page, 'Resources') ?? undefined), 0);
    return fonts;
  }

  /** The values of a dictionary entry that holds a dictionary of objects, each resolved. */
  private values(entry: Span | undefined): string[] {
    return [...this.valueSpans(entry).values()];
  }

  /** The same, keyed by the value as written (a reference names its object). */
  private valueSpans(entry: Span | undefined): Map<string, string> {
    const index = this.raw();
    const found = new Map<string, string>();
    const dict = index?.resolve(entry?.text);
    const entries = dict ? dictEntries(dict, 0)?.entries : undefined;
    for (const [key, value] of entries ?? []) {
      const resolved = index?.resolve(value.text);
      if (resolved) found.set(/\bR$/u.test(value.text.trim()) ? value.text.trim() : key, resolved);
    }
    return found;
  }

  private readFont(font: string, fonts: Map<string, Map<number, string>>): void {
    const index = this.raw();
    const entries = dictEntries(font, 0)?.entries;
    const baseFont = nameOf(index?.resolve(entries?.get('BaseFont')?.text));
    if (!index || !entries || !baseFont) return;
    const encoding = index.resolve(entries.get('Encoding')?.text);
    const encodingEntries = encoding?.startsWith('<<') ? dictEntries(encoding, 0)?.entries : undefined;
    const differences = index.resolve(encodingEntries?.get('Differences')?.text);
    const names = new Map<number, string>();
    let code = 0;
    for (const item of differences ? arrayItems(differences) : []) {
      const name = nameOf(item);
      if (name === null) code = Number(item);
      else if (Number.isInteger(code)) names.set(code++, name);
    }
    // With no encoding of the file's own to start from, an embedded Type 1 font's codes
    // are named by its program: a typesetter's font keeps its ligatures there alone.
    if (encoding === null || (encodingEntries && !encodingEntries.has('BaseEncoding')))
      for (const [at, name] of this.programNames(entries)) if (!names.has(at)) names.set(at, name);
    if (names.size === 0) return;
    // A font of the same name met earlier keeps its names: the page's first use wins.
    for (const key of new Set([baseFont, baseFont.replace(SUBSET_TAG, '')])) {
      const known = fonts.get(key) ?? new Map<number, string>();
      for (const [at, name] of names) if (!known.has(at)) known.set(at, name);
      fonts.set(key, known);
    }
  }

  /** The glyph names an embedded Type 1 program's own encoding gives its codes (its readable part). */
  private programNames(font: Map<string, Span>): Map<number, string> {
    const names = new Map<number, string>();
    const index = this.raw();
    if (!index || !/^\/(?:Type1|MMType1)$/u.test(font.get('Subtype')?.text.trim() ?? '')) return names;
    const descriptor = index.resolve(font.get('FontDescriptor')?.text);
    const file = index.dictRef(descriptor ? (dictEntries(descriptor, 0)?.entries ?? null) : null, 'FontFile');
    const program = file === null ? null : index.streamData(file);
    if (!program) return names;
    const clearLength = index.dictInt(index.dictOf(file!), 'Length1') ?? program.length;
    const clear = bytesToLatin1(program.subarray(0, Math.min(clearLength, program.length, MOST_CLEAR_TEXT)));
    const start = clear.search(/\/Encoding\s+\d+\s+array/u);
    if (start < 0) return names;
    const end = clear.indexOf('eexec', start);
    for (const match of clear.slice(start, end < 0 ? undefined : end).matchAll(PROGRAM_CODE)) {
      const code = Number(match[1]);
      if (code < 256 && !names.has(code)) names.set(code, match[2]!);
    }
    return names;
  }
}
