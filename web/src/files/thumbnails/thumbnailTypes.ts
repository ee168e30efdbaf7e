export interface PageSize {
  width: number;
  height: number;
}

export interface ThumbnailWithMetadata {
  /** A data URL, or "" when there is none. */
  thumbnail: string;
  pageCount: number;
  /** Degrees per page. */
  pageRotations: number[];
  /** Points per page, as displayed. */
  pageDimensions: PageSize[];
  isEncrypted: boolean;
}

export interface ThumbnailPair {
  unrotated: ThumbnailWithMetadata;
  rotated: ThumbnailWithMetadata;
}

export function emptyThumbnail(pageCount: number, isEncrypted = false): ThumbnailWithMetadata {
  return { thumbnail: '', pageCount, pageRotations: [], pageDimensions: [], isEncrypted };
}
