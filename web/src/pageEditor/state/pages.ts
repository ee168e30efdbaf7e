import type { EditorPage, Snapshot, Track } from './types';

export const BLANK_PAGE_SIZE = { width: 595.28, height: 841.89 } as const;
export const HISTORY_LIMIT = 100;

/** Degrees rounded to a quarter turn, in 0..270. */
export function normaliseRotation(degrees: number): number {
  const quarter = Math.round(degrees / 90) * 90;
  return ((quarter % 360) + 360) % 360;
}

export function isQuarterTurn(degrees: number): boolean {
  return normaliseRotation(degrees) % 180 !== 0;
}

export function pageSignature(page: EditorPage): string {
  return page.kind === 'blank'
    ? `blank:${page.id}:${page.rotation}`
    : `${page.sourceFileId}:${page.sourcePageNumber}:${page.rotation}`;
}

export function trackSignature(track: Track | undefined): string {
  return track ? track.pages.map(pageSignature).join('|') : '';
}

/** A track differs from its saved form; a split-off track always does. */
export function isTrackChanged(track: Track, baseline: Snapshot): boolean {
  const saved = baseline.tracks[track.fileId];
  if (!saved || track.isNew) return true;
  return trackSignature(track) !== trackSignature(saved);
}

export function changedTrackIds(present: Snapshot, baseline: Snapshot): string[] {
  return present.order.filter((id) => isTrackChanged(present.tracks[id]!, baseline));
}

export function isDirty(present: Snapshot, baseline: Snapshot): boolean {
  return changedTrackIds(present, baseline).length > 0;
}

/** Size and turn of a blank page inserted at `index`: the page before, or after it at the start. */
export function blankPageShape(
  pages: readonly EditorPage[],
  index: number,
): { width: number; height: number; rotation: number } {
  const reference = index > 0 ? pages[index - 1] : pages[index];
  if (!reference || !(reference.width > 0) || !(reference.height > 0)) {
    return { ...BLANK_PAGE_SIZE, rotation: 0 };
  }
  return { width: reference.width, height: reference.height, rotation: reference.rotation };
}

function splitExtension(name: string): { base: string; extension: string } {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? { base: name.slice(0, dot), extension: name.slice(dot) } : { base: name, extension: '' };
}

/** "{base}_split{ext}", else the first free "{base}_split ({n}){ext}" from 2 on. */
export function splitTrackName(name: string, takenNames: Iterable<string>): string {
  const taken = new Set(takenNames);
  const { base, extension } = splitExtension(name);
  const first = `${base}_split${extension}`;
  if (!taken.has(first)) return first;
  for (let n = 2; ; n += 1) {
    const candidate = `${base}_split (${n})${extension}`;
    if (!taken.has(candidate)) return candidate;
  }
}

/** The track name with its extension replaced by ".pdf". */
export function pdfNameOf(name: string): string {
  return `${splitExtension(name).base}.pdf`;
}

/** The pages of a snapshot in display order, across tracks. */
export function pagesInDisplayOrder(snapshot: Snapshot): EditorPage[] {
  return snapshot.order.flatMap((id) => snapshot.tracks[id]?.pages ?? []);
}

/** Tracks tied by splits to the given ones: the files they come from and every track split off them. */
export function relatedTrackIds(snapshot: Snapshot, fileIds: readonly string[]): string[] {
  const roots = new Set(
    fileIds.map((id) => {
      const track = snapshot.tracks[id];
      return track?.isNew && track.splitFromFileId ? track.splitFromFileId : id;
    }),
  );
  const ids = new Set<string>(fileIds);
  for (const track of Object.values(snapshot.tracks)) {
    if (roots.has(track.fileId) || (track.splitFromFileId && roots.has(track.splitFromFileId))) {
      ids.add(track.fileId);
    }
  }
  return [...ids];
}
