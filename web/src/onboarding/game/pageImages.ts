export const MAX_PAGE_IMAGES = 39;

export interface GameFile {
  fileId: string;
  pageCount: number;
  /** The file's own thumbnail, which shows page 1. */
  thumbnail?: string;
  /** Existing page thumbnails by page number (1-based); gaps where none was made. */
  pageThumbnails: ReadonlyArray<string | undefined>;
}

export interface PageImageJob {
  fileId: string;
  pageNumber: number;
  /** Set when an existing thumbnail serves; otherwise the page has to be rendered. */
  thumbnail?: string;
}

/**
 * The pages that become brick images: page 1 of every file in workbench order, then page 2 of
 * every file that has one, and so on, up to one per brick. A thumbnail already taken for another
 * page (a file opened twice) is not taken again.
 */
export function choosePageImages(files: readonly GameFile[], limit = MAX_PAGE_IMAGES): PageImageJob[] {
  const jobs: PageImageJob[] = [];
  const taken = new Set<string>();
  const rounds = Math.max(0, ...files.map((file) => file.pageCount));
  for (let pageNumber = 1; pageNumber <= rounds && jobs.length < limit; pageNumber += 1) {
    for (const file of files) {
      if (jobs.length >= limit) break;
      if (pageNumber > file.pageCount) continue;
      const thumbnail =
        file.pageThumbnails[pageNumber - 1] ?? (pageNumber === 1 ? file.thumbnail : undefined);
      if (thumbnail !== undefined) {
        if (taken.has(thumbnail)) continue;
        taken.add(thumbnail);
      }
      jobs.push({ fileId: file.fileId, pageNumber, ...(thumbnail !== undefined ? { thumbnail } : {}) });
    }
  }
  return jobs;
}
