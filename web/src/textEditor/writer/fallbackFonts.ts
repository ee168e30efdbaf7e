import type { EditorDocument, OwnedFont } from '../model/editorDocument';
import { readCmap, type Cmap } from '../model/fontCmap';

const FPDF_FONT_TRUETYPE = 2;
export const UNICODE_FALLBACK_ID = '__unicode_fallback';

/** Loads font bytes into a document once as a TrueType CID font and registers it as owned. */
export function loadOwnedFont(
  document: EditorDocument,
  id: string,
  family: string,
  bytes: Uint8Array,
): OwnedFont | null {
  const known = document.ownedFont(id);
  if (known) return known;
  const ptr = document.memory.copyIn(bytes);
  try {
    const handle = document.engine.FPDFText_LoadFont(
      document.handle,
      ptr,
      bytes.length,
      FPDF_FONT_TRUETYPE,
      true,
    );
    if (!handle) return null;
    const font: OwnedFont = { id, handle, family, dispose: () => document.engine.FPDFFont_Close(handle) };
    document.registerOwnedFont(font);
    return font;
  } finally {
    document.memory.free(ptr);
  }
}

/** True when the cmap holds every visible character; an unreadable cmap is trusted. */
export function coversText(cmap: Cmap | null, text: string): boolean {
  if (!cmap) return true;
  return [...text].every((character) => /\s/u.test(character) || cmap.has(character.codePointAt(0) ?? 0));
}

/** The Unicode font served with the application, fetched once per session. */
export class UnicodeFallbackFont {
  private bytes: Uint8Array | null = null;
  private cmap: Cmap | null = null;
  private loading: Promise<Uint8Array | null> | null = null;

  constructor(private readonly fetchBytes: () => Promise<Uint8Array | null> = fetchNotoSans) {}

  /** Starts (or retries) the fetch; resolves with the bytes or null. */
  load(): Promise<Uint8Array | null> {
    if (this.bytes) return Promise.resolve(this.bytes);
    this.loading ??= this.fetchBytes()
      .then((bytes) => {
        this.bytes = bytes;
        this.cmap = bytes ? readCmap(bytes) : null;
        return bytes;
      })
      .catch(() => null)
      .finally(() => {
        this.loading = null;
      });
    return this.loading;
  }

  /** The bytes when already fetched; a miss starts the fetch for a later keystroke. */
  ready(): { bytes: Uint8Array; cmap: Cmap | null } | null {
    if (!this.bytes) {
      void this.load();
      return null;
    }
    return { bytes: this.bytes, cmap: this.cmap };
  }
}

async function fetchNotoSans(): Promise<Uint8Array | null> {
  const base = (import.meta.env?.BASE_URL ?? '/').replace(/\/$/, '');
  const response = await fetch(`${base}/fonts/NotoSans-Regular.ttf`);
  return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

interface LocalFontData {
  family: string;
  fullName: string;
  style: string;
  postscriptName: string;
  blob(): Promise<Blob>;
}

export interface DeviceFamily {
  family: string;
  styles: string[];
}

const normalise = (name: string) =>
  name
    .trim()
    .toLowerCase()
    .replace(/[\s_-]+/g, ' ');
const REGULAR_STYLES = /^(|regular|book|normal|roman)$/i;

/** The user's local fonts through the browser's local-font access; unavailable where the browser has none. */
export class DeviceFonts {
  private fonts: LocalFontData[] | null = null;
  private readonly bytes = new Map<string, Uint8Array>();

  get available(): boolean {
    return typeof window !== 'undefined' && 'queryLocalFonts' in window;
  }

  async list(): Promise<DeviceFamily[]> {
    const fonts = await this.query();
    const families = new Map<string, DeviceFamily>();
    for (const font of fonts) {
      const key = font.family.toLowerCase();
      const entry = families.get(key) ?? { family: font.family, styles: [] };
      if (!entry.styles.includes(font.style)) entry.styles.push(font.style);
      families.set(key, entry);
    }
    return [...families.values()].sort((p, q) =>
      p.family.localeCompare(q.family, undefined, { sensitivity: 'base' }),
    );
  }

  /** The bytes of the best local font for a family name; null when none matches. */
  async load(family: string): Promise<Uint8Array | null> {
    const key = normalise(family);
    const cached = this.bytes.get(key);
    if (cached) return cached;
    const font = pickDeviceFont(await this.query(), family);
    if (!font) return null;
    const bytes = new Uint8Array(await (await font.blob()).arrayBuffer());
    this.bytes.set(key, bytes);
    return bytes;
  }

  cached(family: string): Uint8Array | null {
    return this.bytes.get(normalise(family)) ?? null;
  }

  private async query(): Promise<LocalFontData[]> {
    if (this.fonts) return this.fonts;
    if (!this.available) return [];
    try {
      const query = (window as unknown as { queryLocalFonts(): Promise<LocalFontData[]> }).queryLocalFonts;
      this.fonts = await query.call(window);
    } catch {
      this.fonts = [];
    }
    return this.fonts;
  }
}

/** Chooses among local fonts by family, then boldness and italics, preferring regular styles. */
export function pickDeviceFont<T extends Pick<LocalFontData, 'family' | 'style' | 'postscriptName'>>(
  fonts: readonly T[],
  requested: string,
): T | null {
  const wanted = normalise(requested);
  let candidates = fonts.filter((font) => normalise(font.family) === wanted);
  let bold = false;
  let italic = false;
  const exact = candidates.length > 0;
  if (!exact) {
    bold = /bold/i.test(requested);
    italic = /italic|oblique/i.test(requested);
    const family = normalise(requested.replace(/bold|italic|oblique|regular|book|normal|roman/gi, ' '));
    candidates = fonts.filter((font) => normalise(font.family) === family);
  }
  let best: T | null = null;
  let bestScore = Number.NEGATIVE_INFINITY;
  for (const font of candidates) {
    const style = font.style || font.postscriptName.split('-').slice(1).join('-');
    let score = 0;
    if (/bold/i.test(style) === bold) score += 4;
    if (/italic|oblique/i.test(style) === italic) score += 4;
    if (REGULAR_STYLES.test(style.trim())) score += 2;
    score -= Math.min(style.length, 32) / 100;
    if (score > bestScore) {
      bestScore = score;
      best = font;
    }
  }
  return best;
}
