import type { EngineMemory } from '../engine/memory';
import { readCmap, type Cmap } from './fontCmap';

const SUBSET_PREFIX = /^[A-Z]{6}\+/;
const MAX_HASHED_PROGRAM = 8 * 1024 * 1024;
const FACE_BUDGET = 48 * 1024 * 1024;

export interface FileFont {
  handle: number;
  /** Family without subset prefix; "Unknown" when unreadable. */
  family: string;
  baseName: string;
  subset: boolean;
  /** The file carries the font's program; else the engine draws with a substitute of its own. */
  embedded: boolean;
  program: Uint8Array | null;
  readonly cmap: Cmap | null;
  /** SHA-256 of the program in lower-case hex; resolves to null when not hashed. */
  readonly sha256: Promise<string | null>;
}

function stripSubset(name: string): { name: string; subset: boolean } {
  return SUBSET_PREFIX.test(name) ? { name: name.slice(7), subset: true } : { name, subset: false };
}

async function sha256Hex(bytes: Uint8Array): Promise<string | null> {
  if (bytes.length < 1 || bytes.length > MAX_HASHED_PROGRAM || !globalThis.crypto?.subtle) return null;
  try {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
    return [...digest].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  } catch {
    return null;
  }
}

function startsWithFaceTag(bytes: Uint8Array): boolean {
  const head = String.fromCharCode(...bytes.subarray(0, 4));
  return ['OTTO', 'true', 'wOFF', 'wOF2', '\u0000\u0001\u0000\u0000'].includes(head);
}

/** The family name a loaded font program is registered under in the page's font set. */
export const faceFamily = (handle: number) => `pdfface-${handle}`;

/** The engine's handle of a font of the file, from a run's font id; null for any other font. */
export function fileFontHandle(fontId: string): number | null {
  const match = /^pdf:(\d+):/.exec(fontId);
  return match ? Number(match[1]) : null;
}

/** The fonts of one open document, read once per engine font handle. */
export class FileFonts {
  private readonly fonts = new Map<number, FileFont>();
  private readonly faces = new Map<number, FontFace>();
  private faceBytes = 0;
  private generation = 0;
  private readonly listeners = new Set<(handle: number) => void>();

  constructor(private readonly memory: EngineMemory) {}

  get(handle: number): FileFont {
    const known = this.fonts.get(handle);
    if (known) return known;
    const engine = this.memory.engine;
    const rawFamily = this.memory.utf8(
      (buffer, bytes) => engine.FPDFFont_GetFamilyName(handle, buffer, bytes),
      'font-name',
    );
    const rawBase = this.memory.utf8(
      (buffer, bytes) => engine.FPDFFont_GetBaseFontName(handle, buffer, bytes),
      'font-name',
    );
    const family = stripSubset(rawFamily);
    const base = stripSubset(rawBase);
    const program = this.readProgram(handle);
    // A font the file does not embed reports the engine's substitute as its family;
    // its base name is what the document asked for.
    const embedded = engine.FPDFFont_GetIsEmbedded(handle) === 1;
    const preferred = embedded ? family.name || base.name : base.name || family.name;
    // The cmap and the hash serve only the writer, so they are worked out when it first asks.
    let cmap: Cmap | null | undefined;
    let sha256: Promise<string | null> | undefined;
    const font: FileFont = {
      handle,
      family: preferred || 'Unknown',
      baseName: base.name || family.name || 'Unknown',
      subset: family.subset || base.subset,
      embedded,
      program,
      get cmap() {
        if (cmap === undefined) cmap = program ? readCmap(program) : null;
        return cmap;
      },
      get sha256() {
        sha256 ??= program ? sha256Hex(program) : Promise.resolve(null);
        return sha256;
      },
    };
    this.fonts.set(handle, font);
    if (program) this.registerFace(handle, program);
    return font;
  }

  /** The font as already read, without asking the engine about a handle it may no longer hold. */
  known(handle: number): FileFont | undefined {
    return this.fonts.get(handle);
  }

  /** True when the font carries a program the engine can draw new glyphs from. */
  hasProgram(handle: number): boolean {
    return (this.get(handle).program?.length ?? 0) > 0;
  }

  faceLoaded(handle: number): boolean {
    return this.faces.has(handle);
  }

  /**
   * The family of the font's own face for drawing `text`, once the face has loaded; null
   * while it has not, or when its cmap lacks a character of the text: a subset's cmap may
   * map codes that are not the characters, and the browser would draw the wrong letters.
   */
  faceFor(handle: number, text: string): string | null {
    if (!this.faces.has(handle)) return null;
    const cmap = this.get(handle).cmap;
    if (!cmap) return null;
    for (const char of text) {
      const code = char.codePointAt(0) ?? 0;
      if (/\s/u.test(char)) continue;
      if (!cmap.has(code)) return null;
    }
    return faceFamily(handle);
  }

  onFaceLoaded(listener: (handle: number) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Forgets everything; late face loads of the old document are ignored. */
  clear(): void {
    this.generation += 1;
    this.fonts.clear();
    if (typeof document !== 'undefined') for (const face of this.faces.values()) document.fonts.delete(face);
    this.faces.clear();
    this.faceBytes = 0;
  }

  private readProgram(handle: number): Uint8Array | null {
    const engine = this.memory.engine;
    const sizePtr = this.memory.scratch('font-size-out', 8);
    if (!engine.FPDFFont_GetFontData(handle, 0, 0, sizePtr)) return null;
    const size = this.memory.u32(sizePtr);
    if (size <= 0) return null;
    const buffer = this.memory.scratch('font-data', size);
    if (!engine.FPDFFont_GetFontData(handle, buffer, size, sizePtr)) return null;
    return this.memory.copyOut(buffer, size);
  }

  private registerFace(handle: number, program: Uint8Array): void {
    if (typeof FontFace === 'undefined' || typeof document === 'undefined') return;
    if (program.length > MAX_HASHED_PROGRAM || !startsWithFaceTag(program)) return;
    if (this.faceBytes + program.length > FACE_BUDGET) return;
    this.faceBytes += program.length;
    const generation = this.generation;
    const face = new FontFace(faceFamily(handle), program as Uint8Array<ArrayBuffer>);
    face.load().then(
      (loaded) => {
        if (generation !== this.generation) return;
        document.fonts.add(loaded);
        this.faces.set(handle, loaded);
        for (const listener of this.listeners) listener(handle);
      },
      () => {
        if (generation === this.generation) this.faceBytes -= program.length;
      },
    );
  }
}
