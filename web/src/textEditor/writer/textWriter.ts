import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import type { Colour, TagMark, TextRun } from '../model/types';
import { withGraphicsStates } from '../save/graphicsStates';
import { serialize } from '../save/serialize';
import { BackendCodeCache } from './backendCache';
import { CharcodeEventLog, type CharcodeOutcome } from './charcodeEvents';
import {
  coverRect,
  discard,
  finishObjects,
  objectWidth,
  readBack,
  rightEdge,
  setCharcodes,
  setFill,
  setUnicodeText,
  moveBy,
} from './engineObjects';
import {
  coversText,
  DeviceFonts,
  loadOwnedFont,
  UnicodeFallbackFont,
  UNICODE_FALLBACK_ID,
} from './fallbackFonts';
import { measure, splitWords } from './measure';
import { familyKey, scanPageFonts, styleOfName, type FontStyle, type PageFontScan } from './pageFontScan';
import { runRotation, type Rotation } from './runGeometry';
import { removedBySanitising, sanitiseLatin1 } from './sanitise';
import { bytesToBase64, requestCharcodesFromServer, type CharcodeRequester } from './serverRequest';
import { sharedStandardFont } from './sharedStandardFont';
import { isStandard14, toStandard14 } from './standard14';
import { activeStrategy, type CharcodeStrategy } from './strategy';

export interface EmitRequest {
  page: PageModel;
  text: string;
  x: number;
  y: number;
  fontSize: number;
  fill: Colour;
  renderMode?: number;
  stroke?: Colour | null;
  strokeWidth?: number;
  /** Engine font handle of the text being replaced; 0 for none. */
  originalFont?: number;
  subset?: boolean;
  charSpacing?: number;
  fallbackFamily?: string;
  rotation?: Rotation | null;
  tagMarks?: readonly TagMark[];
  /** Receives the text of each created object, in order. */
  objectTexts?: string[];
}

export interface CharcodeResolution {
  codes: number[];
  coverage: number;
  missing: string[];
  note: string;
}

const isFull = (text: string, resolution: CharcodeResolution) => {
  const points = [...text].length;
  return resolution.coverage === points && resolution.codes.length === points;
};

const hasWhite = (text: string) => /\s/u.test(text);
const visibleCount = (text: string) => [...text].filter((c) => /\S/u.test(c)).length;
const MAX_PREFETCHES = 2;
const PARALLEL_REQUESTS = 6;
const SERIALISATION_REUSE_MS = 4000;
const PREWARM_LIMIT = 4000;

export interface TextWriterOptions {
  strategy?: () => CharcodeStrategy;
  requester?: CharcodeRequester;
  unicodeFont?: UnicodeFallbackFont;
  deviceFonts?: DeviceFonts;
}

const writers = new WeakMap<EditorDocument, TextWriter>();

/** The writer of an open document (the last one made for it); null before there is one. */
export function documentWriter(document: EditorDocument): TextWriter | null {
  return writers.get(document) ?? null;
}

/**
 * Puts text on pages, preferring the font the document already used and falling back
 * through a local font, the bundled Unicode font and the standard 14. One writer per
 * open document: its caches die with it.
 */
let sessionFont: UnicodeFallbackFont | null = null;

/** The Unicode font served with the application, fetched once for every document of the page. */
function sessionUnicodeFont(): UnicodeFallbackFont {
  sessionFont ??= new UnicodeFallbackFont();
  return sessionFont;
}

export class TextWriter {
  readonly events = new CharcodeEventLog();
  readonly backend = new BackendCodeCache();
  readonly unicodeFont: UnicodeFallbackFont;
  readonly deviceFonts: DeviceFonts;
  private readonly strategy: () => CharcodeStrategy;
  private readonly requester: CharcodeRequester;
  private readonly dropped = new Set<string>();
  /** Characters that read back as typed, per font and the way their content was set. */
  private readonly verified = new Map<string, Set<string>>();
  private readonly scans = new Map<number, PageFontScan>();
  private readonly fontForChar = new Map<string, number>();
  private readonly prewarmed = new Set<number>();
  private readonly failedDeviceFonts = new Set<string>();
  readonly deviceFontUsage = new Map<string, number>();
  /** Objects written one per character from server codes. */
  readonly perCharacterObjects = new Set<number>();
  private prefetches = 0;
  private serialised: { bytes: Uint8Array; at: number } | null = null;

  constructor(
    readonly document: EditorDocument,
    options: TextWriterOptions = {},
  ) {
    this.strategy = options.strategy ?? (() => activeStrategy());
    this.requester = options.requester ?? requestCharcodesFromServer;
    this.unicodeFont = options.unicodeFont ?? sessionUnicodeFont();
    // Asked for as the document opens: an emission finding the font still on its way drops
    // the characters only it can draw (a dash or a quotation mark beyond Latin-1, say).
    void this.unicodeFont.load();
    this.deviceFonts = options.deviceFonts ?? new DeviceFonts();
    writers.set(document, this);
  }

  droppedCharacters(): string[] {
    return [...this.dropped];
  }

  /** Forgets per-page knowledge after the page's objects changed shape (repopulation). */
  forgetPage(pageIndex: number): void {
    this.scans.delete(pageIndex);
    this.prewarmed.delete(pageIndex);
  }

  // ---- emission ----

  emit(request: EmitRequest): number[] {
    const size = Math.max(4, request.fontSize);
    const req = { ...request, fontSize: size, fallbackFamily: request.fallbackFamily ?? 'Helvetica' };
    const { text } = req;
    let created: number[] = [];
    if (this.strategy() === 'backend' && text !== '' && !hasWhite(text)) created = this.emitPerCharacter(req);
    if (created.length === 0) {
      if (!hasWhite(text) && Math.abs(req.charSpacing ?? 0) > 0.05 && [...text].length > 1)
        created = this.emitSpaced(req);
      else if (hasWhite(text)) created = this.emitWords(req);
      else created = this.single(req, text, req.x, req.y);
    }
    finishObjects(this.document, created, {
      x: req.x,
      y: req.y,
      rotation: req.rotation,
      renderMode: req.renderMode,
      stroke: req.stroke,
      strokeWidth: req.strokeWidth,
      tagMarks: req.tagMarks,
    });
    return created;
  }

  /** Emits each line of a run at its origin, in the run's style. */
  emitLines(
    run: TextRun,
    page: PageModel,
    lines: readonly string[],
    origins: readonly { x: number; y: number }[],
    originalFont: number,
    subset: boolean,
    fallbackFamily: string,
  ) {
    return lines.map((line, i) => {
      const origin = origins[i] ?? origins[origins.length - 1] ?? { x: run.matrix.e, y: run.matrix.f };
      if (line === '') return { objects: [] as number[], text: '', objectTexts: [] as string[], origin };
      const objectTexts: string[] = [];
      const objects = this.emit({
        page,
        text: line,
        x: origin.x,
        y: origin.y,
        fontSize: run.fontSize,
        fill: run.fill,
        renderMode: run.renderMode,
        stroke: run.stroke,
        strokeWidth: run.strokeWidth,
        originalFont,
        subset,
        charSpacing: run.charSpacingPt,
        fallbackFamily,
        rotation: runRotation(run),
        tagMarks: run.tagMarks,
        objectTexts,
      });
      return { objects, text: line, objectTexts, origin };
    });
  }

  /** Sets a run's text on its own object; refused (and undone) when the object renders implausibly narrow. */
  commitRunText(run: TextRun, text: string): boolean {
    const object = run.pdfiumObjPtr;
    if (!object) return false;
    const before = run.text;
    if (!setUnicodeText(this.document, object, text)) return false;
    const left = run.matrix.e;
    const width = rightEdge(this.document, object) - left;
    if (width < 0.15 * run.fontSize * visibleCount(text)) {
      setUnicodeText(this.document, object, before);
      return false;
    }
    run.bounds = {
      ...run.bounds,
      x: Math.min(left, run.bounds.x),
      width: objectWidth(this.document, object),
    };
    return true;
  }

  coverRect(
    page: PageModel,
    rect: { x: number; y: number; width: number; height: number },
    colour: Colour,
    margin = 1.5,
  ): number {
    return coverRect(this.document, page, rect, colour, margin);
  }

  private emitWords(req: Required<Pick<EmitRequest, 'fallbackFamily'>> & EmitRequest): number[] {
    const family = req.fallbackFamily;
    const spacing = req.charSpacing ?? 0;
    const split = splitWords(req.text, family, req.fontSize);
    let x = req.x + split.leadingWidth + spacing * split.leading.length;
    const created: number[] = [];
    for (const piece of split.words) {
      const objects = this.emit({
        ...req,
        text: piece.word,
        x,
        rotation: null,
        tagMarks: undefined,
        renderMode: req.renderMode,
      });
      created.push(...objects);
      const furthest = Math.max(x, ...objects.map((object) => rightEdge(this.document, object)));
      const drawn = furthest - x;
      const measured = measure(piece.word, family, req.fontSize);
      x += drawn >= 0.35 * measured ? drawn : measured;
      if (piece.spaceCount > 0) x += piece.spaceWidth + spacing * (piece.spaceCount + 1);
    }
    return created;
  }

  private emitSpaced(req: Required<Pick<EmitRequest, 'fallbackFamily'>> & EmitRequest): number[] {
    const created: number[] = [];
    let x = req.x;
    for (const character of req.text) {
      const objects = this.single(req, character, x, req.y);
      created.push(...objects);
      x += measure(character, req.fallbackFamily, req.fontSize) + (req.charSpacing ?? 0);
    }
    return created;
  }

  /** Every character in a font whose server code is known, one object each. */
  private emitPerCharacter(req: Required<Pick<EmitRequest, 'fallbackFamily'>> & EmitRequest): number[] {
    const engine = this.document.engine;
    const original = req.originalFont ?? 0;
    const style = original ? undefined : styleOfName(req.fallbackFamily);
    const plan: { character: string; font: number; code: number }[] = [];
    for (const character of req.text) {
      let font = 0;
      let code: number | 'none' | undefined = original ? this.backend.lookup(original, character) : undefined;
      if (typeof code === 'number') font = original;
      else {
        const candidate = this.findFontForChar(character, req.page, original || undefined, style);
        code = candidate ? this.backend.lookup(candidate, character) : undefined;
        if (typeof code === 'number') font = candidate ?? 0;
      }
      if (!font || typeof code !== 'number' || !this.document.fonts.hasProgram(font)) return [];
      plan.push({ character, font, code });
    }
    // When the text's own font has every code, one object in it draws the word with the
    // font's own advances and reads as one word; glyphs placed one by one at guessed
    // widths come out unevenly spaced and in pieces.
    if (original && plan.length > 1 && plan.every((step) => step.font === original)) return [];
    const created: number[] = [];
    let x = req.x;
    for (const step of plan) {
      const object = engine.FPDFPageObj_CreateTextObj(this.document.handle, step.font, req.fontSize);
      if (!object || !setCharcodes(this.document, object, [step.code])) {
        if (object) engine.FPDFPageObj_Destroy(object);
        for (const made of created) discard(this.document, req.page, made);
        return [];
      }
      setFill(this.document, object, req.fill);
      moveBy(this.document, object, x, req.y);
      engine.FPDFPage_InsertObject(req.page.handle, object);
      created.push(object);
      this.perCharacterObjects.add(object);
      req.objectTexts?.push(step.character);
      x += measure(step.character, req.fallbackFamily, req.fontSize) + (req.charSpacing ?? 0);
    }
    return created;
  }

  /** One object in the original font, checked, else the fallback chain. */
  private single(
    req: Required<Pick<EmitRequest, 'fallbackFamily'>> & EmitRequest,
    text: string,
    x: number,
    y: number,
  ): number[] {
    const engine = this.document.engine;
    const original = req.originalFont ?? 0;
    if (!original) {
      this.record('no-font', text, 0, [], [], 'no source font available (Helvetica fresh emit)');
      return this.fallbackChain(req, text, x, y);
    }
    const object = engine.FPDFPageObj_CreateTextObj(this.document.handle, original, req.fontSize);
    if (!object) {
      this.record(
        'no-font',
        text,
        original,
        [],
        [],
        'source font cannot author glyphs (Type 3 / no font program) - substituting',
      );
      return this.fallbackChain(req, text, x, y);
    }
    const supplied = this.setContent(object, original, text, req.page, req.subset ?? false);
    setFill(this.document, object, req.fill);
    moveBy(this.document, object, x, y);
    engine.FPDFPage_InsertObject(req.page.handle, object);
    if (supplied === 'backend') {
      req.objectTexts?.push(text);
      return [object];
    }
    const width = rightEdge(this.document, object) - x;
    const wideEnough = width >= 0.15 * req.fontSize * visibleCount(text);
    let readsBack = true;
    // Text set as Unicode, and codes guessed here (from the font program's own table or
    // the page's order of first use), must read back as typed: such a code can name
    // another glyph in the font's encoding, or none, and the word would be drawn wrong
    // or not at all. Only the server's codes come from the font's own mapping.
    if (wideEnough) {
      const key = `${original}|${supplied ?? 'unicode'}`;
      const known = this.verified.get(key);
      const chars = [...text].filter((c) => /\S/u.test(c));
      if (!chars.every((c) => known?.has(c))) {
        readsBack =
          readBack(this.document, req.page, object).replace(/\s/gu, '') === text.replace(/\s/gu, '');
        if (readsBack) {
          const set = known ?? new Set<string>();
          chars.forEach((c) => set.add(c));
          this.verified.set(key, set);
        }
      }
    }
    const guessed = supplied === 'cmap' || supplied === 'content-stream';
    if (
      wideEnough &&
      readsBack &&
      (!guessed || this.advanceFits(original, text, req.page, width, req.fontSize))
    ) {
      req.objectTexts?.push(text);
      return [object];
    }
    discard(this.document, req.page, object);
    return this.fallbackChain(req, text, x, y);
  }

  /**
   * Whether an object's width matches what the page's own use of its font says the
   * characters advance (those it knows); far off means the codes name other glyphs.
   */
  private advanceFits(font: number, text: string, page: PageModel, width: number, size: number): boolean {
    const advances = this.scan(page).advances.get(font);
    let expected = 0;
    for (const c of text) if (/\S/u.test(c)) expected += (advances?.get(c.codePointAt(0) ?? 0) ?? 0) * size;
    if (expected <= 0) return true;
    const ratio = width / expected;
    return ratio >= 0.6 && ratio <= 1.7;
  }

  /** The content of a new object: codes where a resolver covers the text, else Unicode. Returns the strategy that gave codes. */
  private setContent(
    object: number,
    font: number,
    text: string,
    page: PageModel,
    subset: boolean,
  ): CharcodeStrategy | null {
    const strategy = this.strategy();
    const single = [...text].length === 1;
    if (strategy === 'content-stream' && !(subset && single)) {
      setUnicodeText(this.document, object, text);
      this.record(
        'partial-coverage-fallback',
        text,
        font,
        [],
        [],
        'content-stream active but ungated (not subset+single-cp) - using SetText',
      );
      return null;
    }
    const resolved = this.tryResolveCharcodes(font, text, page, subset && single);
    if (strategy === 'helvetica' && !resolved) {
      setUnicodeText(this.document, object, text);
      this.record('no-strategy', text, font, [], [], "active strategy is 'helvetica' (no resolver)");
      return null;
    }
    if (resolved && isFull(text, resolved.result)) {
      if (setCharcodes(this.document, object, resolved.result.codes)) {
        this.record('charcodes-ok', text, font, resolved.result.codes, [], resolved.result.note);
        return resolved.strategy;
      }
      this.record('charcodes-call-failed', text, font, resolved.result.codes, [], resolved.result.note);
      setUnicodeText(this.document, object, text);
      return null;
    }
    setUnicodeText(this.document, object, text);
    this.record(
      'partial-coverage-fallback',
      text,
      font,
      resolved?.result.codes ?? [],
      resolved?.result.missing ?? [],
      resolved?.result.note ?? 'resolver returned null (unavailable for this font)',
    );
    return null;
  }

  /** The fallbacks: a local font of the family, the Unicode font, then a standard-14 font. */
  private fallbackChain(
    req: Required<Pick<EmitRequest, 'fallbackFamily'>> & EmitRequest,
    text: string,
    x: number,
    y: number,
  ): number[] {
    const family = req.fallbackFamily;
    if (!isStandard14(family)) {
      const device = this.emitInDeviceFont(req, family, text, x, y);
      if (device) return [device];
    }
    const sanitised = sanitiseLatin1(text);
    const removed = removedBySanitising(text);
    if (removed.length > 0) {
      const unicode = this.emitInUnicodeFont(req, text, x, y);
      if (unicode) return [unicode];
      removed.filter((c) => /\S/u.test(c)).forEach((c) => this.dropped.add(c));
    }
    if (sanitised === '') return [];
    const object = this.standardFontObject(family, req.fontSize);
    if (!object) return [];
    setUnicodeText(this.document, object, sanitised);
    setFill(this.document, object, req.fill);
    moveBy(this.document, object, x, y);
    this.document.engine.FPDFPage_InsertObject(req.page.handle, object);
    req.objectTexts?.push(sanitised);
    return [object];
  }

  /** A text object in the standard font for a family: the document's shared one, else the engine's own. */
  private standardFontObject(family: string, size: number): number {
    const { engine } = this.document;
    const mapped = toStandard14(family);
    const shared = sharedStandardFont(this.document, isStandard14(family) ? family : mapped);
    if (shared) {
      const object = engine.FPDFPageObj_CreateTextObj(this.document.handle, shared, size);
      if (object) return object;
    }
    const object = engine.FPDFPageObj_NewTextObj(this.document.handle, family, size);
    if (object || mapped === family) return object;
    return engine.FPDFPageObj_NewTextObj(this.document.handle, mapped, size);
  }

  private emitInOwnedFont(
    req: EmitRequest & { fontSize: number },
    handle: number,
    text: string,
    x: number,
    y: number,
  ): number {
    const engine = this.document.engine;
    const object = engine.FPDFPageObj_CreateTextObj(this.document.handle, handle, req.fontSize);
    if (!object) return 0;
    setUnicodeText(this.document, object, text);
    setFill(this.document, object, req.fill);
    moveBy(this.document, object, x, y);
    engine.FPDFPage_InsertObject(req.page.handle, object);
    if (rightEdge(this.document, object) - x < 0.05 * req.fontSize * visibleCount(text)) {
      discard(this.document, req.page, object);
      return 0;
    }
    req.objectTexts?.push(text);
    return object;
  }

  private emitInUnicodeFont(
    req: EmitRequest & { fontSize: number },
    text: string,
    x: number,
    y: number,
  ): number {
    const font = this.unicodeFont.ready();
    if (!font || !coversText(font.cmap, text)) return 0;
    const owned = loadOwnedFont(this.document, UNICODE_FALLBACK_ID, 'Noto Sans', font.bytes);
    return owned ? this.emitInOwnedFont(req, owned.handle, text, x, y) : 0;
  }

  private emitInDeviceFont(
    req: EmitRequest & { fontSize: number },
    family: string,
    text: string,
    x: number,
    y: number,
  ): number {
    const key = family.toLowerCase();
    const bytes = this.deviceFonts.cached(family);
    if (!bytes || this.failedDeviceFonts.has(key)) return 0;
    const id = `__device_font:${key}`;
    const owned = loadOwnedFont(this.document, id, family, bytes);
    if (!owned) {
      this.failedDeviceFonts.add(key);
      return 0;
    }
    const object = this.emitInOwnedFont(req, owned.handle, text, x, y);
    if (object) this.deviceFontUsage.set(key, (this.deviceFontUsage.get(key) ?? 0) + 1);
    return object;
  }

  // ---- char codes ----

  tryResolveCharcodes(
    font: number,
    text: string,
    page: PageModel,
    allowContentStream: boolean,
  ): { strategy: CharcodeStrategy; result: CharcodeResolution } | null {
    const strategy = this.strategy();
    const active = strategy === 'helvetica' ? null : this.resolve(strategy, font, text, page);
    if (active && isFull(text, active)) return { strategy, result: active };
    if (allowContentStream && strategy !== 'content-stream') {
      const fallback = this.resolve('content-stream', font, text, page);
      if (fallback && isFull(text, fallback)) return { strategy: 'content-stream', result: fallback };
    }
    return active ? { strategy, result: active } : null;
  }

  private resolve(
    strategy: CharcodeStrategy,
    font: number,
    text: string,
    page: PageModel,
  ): CharcodeResolution | null {
    const characters = [...text];
    const codes: number[] = [];
    const missing: string[] = [];
    if (strategy === 'cmap') {
      const cmap = this.document.fonts.get(font).cmap;
      if (!cmap) return { codes, coverage: 0, missing: characters, note: 'cmap unavailable for this font' };
      for (const c of characters) {
        const glyph = cmap.get(c.codePointAt(0) ?? 0);
        if (glyph === undefined) missing.push(c);
        else codes.push(glyph);
      }
      return {
        codes,
        coverage: codes.length,
        missing,
        note: `cmap entries: ${cmap.size}, requested: ${characters.length}, resolved: ${codes.length}`,
      };
    }
    if (strategy === 'content-stream') {
      const map = this.scan(page).contentCodes.get(font);
      if (!map || map.size === 0)
        return {
          codes,
          coverage: 0,
          missing: characters,
          note: 'content-stream scan returned no entries for this font',
        };
      for (const c of characters) {
        const code = map.get(c.codePointAt(0) ?? 0);
        if (code === undefined) missing.push(c);
        else codes.push(code);
      }
      return {
        codes,
        coverage: codes.length,
        missing,
        note: `content-stream entries: ${map.size}, requested: ${characters.length}, resolved: ${codes.length}`,
      };
    }
    const misses: string[] = [];
    for (const c of characters) {
      if (/\s/u.test(c)) {
        missing.push(c);
        continue;
      }
      const entry = this.backend.lookup(font, c);
      if (typeof entry === 'number') codes.push(entry);
      else {
        missing.push(c);
        if (entry === undefined) misses.push(c);
      }
    }
    if (misses.length > 0) {
      void this.prefetch(font, misses, page.index);
      return {
        codes,
        coverage: codes.length,
        missing,
        note: `backend cache miss for ${JSON.stringify(misses.join(''))} - prefetch kicked off in background, retry the keystroke in a moment`,
      };
    }
    return {
      codes,
      coverage: codes.length,
      missing,
      note: `backend cache served ${codes.length} of ${characters.length} char(s)`,
    };
  }

  /**
   * A font of the page that already draws the character, preferring the reference font's
   * family and style. With a reference font, only a font embedded as it is (or not) will
   * do: a word drawn in the file's own font program among text the reader's machine
   * draws, or the other way round, changes how it looks wherever the file is opened.
   */
  findFontForChar(
    character: string,
    page: PageModel,
    referenceFont?: number,
    style?: FontStyle,
  ): number | null {
    const reference = referenceFont ? this.document.fonts.get(referenceFont) : null;
    const wantStyle = reference ? styleOfName(reference.baseName) : style;
    const family = reference ? familyKey(reference.baseName) : '';
    const code = character.codePointAt(0) ?? 0;
    const kind = reference ? (reference.embedded ? 'e' : 'n') : '-';
    const cacheKey = `${page.index}|${wantStyle ? `${wantStyle.bold}${wantStyle.italic}` : '-'}|${family}|${kind}|${code}`;
    const cached = this.fontForChar.get(cacheKey);
    if (cached !== undefined) return cached || null;
    const candidates = (this.scan(page).fontsByChar.get(code) ?? []).filter((font) => {
      if (reference && this.document.fonts.get(font).embedded !== reference.embedded) return false;
      if (!wantStyle) return true;
      const candidateStyle = styleOfName(this.document.fonts.get(font).baseName);
      return candidateStyle.bold === wantStyle.bold && candidateStyle.italic === wantStyle.italic;
    });
    const found =
      candidates.find((font) => familyKey(this.document.fonts.get(font).baseName) === family) ??
      candidates[0] ??
      0;
    this.fontForChar.set(cacheKey, found);
    return found || null;
  }

  private scan(page: PageModel): PageFontScan {
    let scan = this.scans.get(page.index);
    if (!scan) {
      scan = scanPageFonts(this.document, page);
      this.scans.set(page.index, scan);
    }
    return scan;
  }

  private serialisation(reuse: boolean): Uint8Array | null {
    if (reuse && this.serialised && Date.now() - this.serialised.at < SERIALISATION_REUSE_MS)
      return this.serialised.bytes;
    try {
      // The server reads the document as a save would write it, with the same repairs.
      const bytes = withGraphicsStates(this.document, serialize(this.document));
      this.serialised = { bytes, at: Date.now() };
      return bytes;
    } catch {
      return null;
    }
  }

  /** Asks the server for missed characters in the background. */
  async prefetch(font: number, characters: string[], pageIndex: number): Promise<void> {
    const unique = [...new Set(characters.filter((c) => /\S/u.test(c)))];
    const requestKey = `${font}|${unique.join('')}`;
    if (unique.length === 0 || this.prefetches >= MAX_PREFETCHES || !this.backend.begin(requestKey)) return;
    this.prefetches += 1;
    try {
      // The serialisation below costs a whole save: let the keystroke that missed be
      // drawn first, since resolution must never hold typing up.
      await nextTask();
      if (this.document.isDisposed) {
        console.warn('[charcode] backend auto-prefetch: editor document unavailable');
        unique.forEach((c) => this.backend.setFailed(font, c));
        return;
      }
      const bytes = this.serialisation(true);
      if (!bytes) {
        unique.forEach((c) => this.backend.setFailed(font, c));
        return;
      }
      const pdfBase64 = bytesToBase64(bytes);
      const page = this.document.page(pageIndex);
      const groups = new Map<number, string[]>();
      for (const c of unique) {
        const owner = this.findFontForChar(c, page) ?? font;
        groups.set(owner, [...(groups.get(owner) ?? []), c]);
        if (owner !== font) this.backend.setFailed(font, c);
      }
      await runLimited([...groups], PARALLEL_REQUESTS, ([groupFont, chars]) =>
        this.ask(groupFont, chars, pageIndex, pdfBase64),
      );
    } catch (error) {
      unique.forEach((c) => this.backend.setFailed(font, c));
      this.record(
        'partial-coverage-fallback',
        unique.join(''),
        font,
        [],
        unique,
        `backend prefetch threw: ${error instanceof Error ? error.message : String(error)}`,
      );
    } finally {
      this.prefetches -= 1;
      this.backend.end(requestKey);
    }
  }

  /** Learns the codes of a page's own characters and printable ASCII before the user types. */
  async prewarmPage(pageIndex: number): Promise<void> {
    if (this.prewarmed.has(pageIndex)) return;
    const page = this.document.loadedPages().find((candidate) => candidate.index === pageIndex);
    if (!page?.loaded) return;
    const scan = this.scan(page);
    const probes = new Map<number, Set<string>>();
    let count = 0;
    const add = (font: number, character: string) => {
      if (count >= PREWARM_LIMIT || this.backend.lookup(font, character) !== undefined) return;
      const set = probes.get(font) ?? new Set<string>();
      if (set.has(character)) return;
      set.add(character);
      probes.set(font, set);
      count += 1;
    };
    for (const pair of scan.pairs) add(pair.font, pair.character);
    for (const font of scan.contentCodes.keys())
      for (let code = 33; code <= 126; code += 1) add(font, String.fromCharCode(code));
    if (count === 0) return;
    this.prewarmed.add(pageIndex);
    try {
      const bytes = this.serialisation(false);
      if (!bytes) throw new Error('serialisation failed');
      const pdfBase64 = bytesToBase64(bytes);
      const results = await runLimited([...probes], PARALLEL_REQUESTS, ([font, chars]) =>
        this.ask(font, [...chars], pageIndex, pdfBase64, true),
      );
      if (!results.some(Boolean)) this.prewarmed.delete(pageIndex);
    } catch {
      this.prewarmed.delete(pageIndex);
    }
  }

  private async ask(
    font: number,
    characters: string[],
    pageIndex: number,
    pdfBase64: string,
    noExpiry = false,
  ): Promise<boolean> {
    const key = `ask|${font}|${characters.join('')}`;
    if (!this.backend.begin(key)) return false;
    try {
      const info = this.document.fonts.get(font);
      const sha = await info.sha256;
      const answer = await this.requester({
        pdfBase64,
        pageIndex,
        locatorChar: characters[0] ?? '',
        fontName: info.baseName,
        ...(sha ? { fontSha256: sha } : {}),
        text: characters.join(''),
      });
      if (!answer) {
        characters.forEach((c) =>
          noExpiry ? this.backend.setMissing(font, c) : this.backend.setFailed(font, c),
        );
        return false;
      }
      const missing = new Set(answer.missing);
      let next = 0;
      for (const c of characters) {
        if (missing.has(c)) {
          this.backend.setMissing(font, c);
          continue;
        }
        const code = answer.charcodes[next];
        next += 1;
        if (typeof code === 'number' && Number.isFinite(code)) this.backend.setCode(font, c, code);
        else this.backend.setMissing(font, c);
      }
      return true;
    } finally {
      this.backend.end(key);
    }
  }

  private record(
    outcome: CharcodeOutcome,
    text: string,
    font: number,
    codes: number[],
    missing: string[],
    note: string,
  ): void {
    this.events.record({ strategy: this.strategy(), text, font, codes, missing, note, outcome });
  }
}

/** Resolves in a later task, after the current one (and its drawing) has finished. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

async function runLimited<T, R>(items: T[], limit: number, work: (item: T) => Promise<R>): Promise<R[]> {
  const results: R[] = new Array<R>(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const i = next;
      next += 1;
      results[i] = await work(items[i] as T);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return results;
}
