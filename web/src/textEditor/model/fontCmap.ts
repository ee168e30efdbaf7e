/** Code point → glyph index, as a font program's cmap gives it. */
export type Cmap = Map<number, number>;

const MAX_ENTRIES = 200_000;

function tag(bytes: Uint8Array, at: number): string {
  return String.fromCharCode(bytes[at] ?? 0, bytes[at + 1] ?? 0, bytes[at + 2] ?? 0, bytes[at + 3] ?? 0);
}

/** True for programs that carry sfnt tables: TrueType, OpenType with CFF, and the old Apple tag. */
export function isSfnt(bytes: Uint8Array): boolean {
  if (bytes.length < 12) return false;
  const start = tag(bytes, 0);
  return start === 'OTTO' || start === 'true' || start === 'typ1' || start === '\u0000\u0001\u0000\u0000';
}

function subtableScore(platform: number, encoding: number): number {
  if (platform === 3 && encoding === 10) return 100;
  if (platform === 0 && (encoding === 4 || encoding === 6)) return 90;
  if (platform === 3 && encoding === 1) return 80;
  if (platform === 0) return 70;
  return 0;
}

/** Reads the best cmap subtable of a font program; null when there is none that can be read. */
export function readCmap(bytes: Uint8Array): Cmap | null {
  try {
    if (!isSfnt(bytes)) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const tables = view.getUint16(4);
    let cmapOffset = -1;
    for (let i = 0; i < tables; i += 1) {
      const record = 12 + i * 16;
      if (tag(bytes, record) === 'cmap') cmapOffset = view.getUint32(record + 8);
    }
    if (cmapOffset < 0) return null;
    const count = view.getUint16(cmapOffset + 2);
    let best = -1;
    let bestScore = -1;
    for (let i = 0; i < count; i += 1) {
      const record = cmapOffset + 4 + i * 8;
      const score = subtableScore(view.getUint16(record), view.getUint16(record + 2));
      if (score > bestScore) {
        bestScore = score;
        best = cmapOffset + view.getUint32(record + 4);
      }
    }
    if (best < 0) return null;
    return readSubtable(view, best);
  } catch {
    return null;
  }
}

function readSubtable(view: DataView, at: number): Cmap | null {
  const format = view.getUint16(at);
  const map: Cmap = new Map();
  const add = (code: number, glyph: number): boolean => {
    if (glyph !== 0) map.set(code, glyph);
    return map.size < MAX_ENTRIES;
  };
  if (format === 4) {
    const segments = view.getUint16(at + 6) / 2;
    const ends = at + 14;
    const starts = ends + segments * 2 + 2;
    const deltas = starts + segments * 2;
    const rangeOffsets = deltas + segments * 2;
    for (let s = 0; s < segments; s += 1) {
      const end = view.getUint16(ends + s * 2);
      const start = view.getUint16(starts + s * 2);
      const delta = view.getInt16(deltas + s * 2);
      const rangeAt = rangeOffsets + s * 2;
      const rangeOffset = view.getUint16(rangeAt);
      if (start === 0xffff && end === 0xffff) continue;
      for (let code = start; code <= end; code += 1) {
        let glyph: number;
        if (rangeOffset === 0) glyph = (code + delta) & 0xffff;
        else {
          const raw = view.getUint16(rangeAt + rangeOffset + 2 * (code - start));
          if (raw === 0) continue;
          glyph = (raw + delta) & 0xffff;
        }
        if (!add(code, glyph)) return map;
      }
    }
    return map;
  }
  if (format === 6) {
    const first = view.getUint16(at + 6);
    const entries = view.getUint16(at + 8);
    for (let i = 0; i < entries; i += 1) if (!add(first + i, view.getUint16(at + 10 + i * 2))) return map;
    return map;
  }
  if (format === 12) {
    const groups = view.getUint32(at + 12);
    for (let g = 0; g < groups; g += 1) {
      const group = at + 16 + g * 12;
      const start = view.getUint32(group);
      const end = view.getUint32(group + 4);
      const glyph = view.getUint32(group + 8);
      for (let code = start; code <= end; code += 1) if (!add(code, glyph + (code - start))) return map;
    }
    return map;
  }
  return null;
}
