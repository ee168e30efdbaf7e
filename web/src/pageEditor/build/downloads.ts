import { isTrackChanged, pagesInDisplayOrder, pdfNameOf } from '../state/pages';
import type { EditorPage, Snapshot, Track } from '../state/types';

export type DownloadMode = 'selected' | 'separate' | 'all';

/** One file to hand to the user: pages to build, or a file to give as it is. */
export type DownloadItem =
  { kind: 'build'; name: string; track: Track } | { kind: 'asIs'; name: string; fileId: string };

function baseName(name: string): string {
  return name.replace(/\.pdf$/i, '');
}

function ownerOf(snapshot: Snapshot, pageId: string): { track: Track; place: number } | null {
  for (const id of snapshot.order) {
    const track = snapshot.tracks[id]!;
    const index = track.pages.findIndex((page) => page.id === pageId);
    if (index >= 0) return { track, place: index + 1 };
  }
  return null;
}

function pagesTrack(from: Track, name: string, pages: EditorPage[]): Track {
  return { fileId: from.fileId, name, isNew: true, splitFromFileId: from.fileId, pages };
}

/** The files a download gives, from the edited state, without saving anything. */
export function planDownloads(
  present: Snapshot,
  baseline: Snapshot,
  mode: DownloadMode,
  selectedPageIds: ReadonlySet<string>,
): DownloadItem[] {
  if (mode === 'all') {
    return present.order.flatMap((id): DownloadItem[] => {
      const track = present.tracks[id]!;
      if (track.pages.length === 0) return [];
      if (!isTrackChanged(track, baseline)) return [{ kind: 'asIs', name: track.name, fileId: track.fileId }];
      return [{ kind: 'build', name: pdfNameOf(track.name), track }];
    });
  }
  const selected = pagesInDisplayOrder(present).filter((page) => selectedPageIds.has(page.id));
  const first = selected[0] && ownerOf(present, selected[0].id);
  if (!first) return [];
  if (mode === 'selected') {
    const name = `${baseName(first.track.name)} (selected pages).pdf`;
    return [{ kind: 'build', name, track: pagesTrack(first.track, name, selected) }];
  }
  return selected.map((page) => {
    const owner = ownerOf(present, page.id)!;
    const name = `${baseName(owner.track.name)} (page ${owner.place}).pdf`;
    return { kind: 'build', name, track: pagesTrack(owner.track, name, [page]) };
  });
}
