import type { DiffToken } from './sliceDiff';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface TokenMeta {
  page: number;
  paragraph: number;
  bbox: Box | null;
}

export interface ExtractedDocument {
  tokens: string[];
  metadata: TokenMeta[];
  pageSizes: { width: number; height: number }[];
  paragraphs: { page: number; paragraph: number; text: string }[];
}

export interface ChangeSide {
  text: string;
  page: number;
  paragraph: number;
}

export interface Change {
  id: string;
  base: ChangeSide | null;
  comparison: ChangeSide | null;
}

export interface SideToken {
  token: string;
  page: number;
  paragraph: number;
  bbox: Box | null;
  hasHighlight: boolean;
  metaIndex: number;
}

export interface TextTotals {
  added: number;
  removed: number;
  unchanged: number;
  durationMs: number;
  processedAt: number;
}

export type { DiffToken };
