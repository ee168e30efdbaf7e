// How a non-PDF file is previewed, told by its extension, then its type.
import Papa from 'papaparse';

import { extensionOf } from '../portfolio/memberKinds';

export type PreviewKind = 'image' | 'csv' | 'tsv' | 'json' | 'markdown' | 'text' | 'html' | 'none';

/** Images the view itself can decode; TIFF and the like are not among them. */
const VIEWABLE_IMAGES = new Set(['png', 'jpg', 'jpeg', 'gif', 'bmp', 'svg', 'webp']);

export function previewKind(name: string, type = ''): PreviewKind {
  const extension = extensionOf(name);
  if (VIEWABLE_IMAGES.has(extension)) return 'image';
  if (extension === 'csv') return 'csv';
  if (extension === 'tsv') return 'tsv';
  if (extension === 'json') return 'json';
  if (extension === 'md' || extension === 'markdown') return 'markdown';
  if (extension === 'txt') return 'text';
  if (extension === 'html' || extension === 'htm') return 'html';
  if (extension) return 'none';
  if (/^image\/(png|jpeg|gif|bmp|svg\+xml|webp)$/.test(type)) return 'image';
  if (type === 'text/csv') return 'csv';
  if (type === 'application/json') return 'json';
  if (type === 'text/markdown') return 'markdown';
  if (type === 'text/html') return 'html';
  if (type.startsWith('text/')) return 'text';
  return 'none';
}

export interface Table {
  header: string[];
  rows: string[][];
  columns: number;
}

/** Quoted fields, doubled quotes and CR LF line ends as the format has them. */
export function parseTable(text: string, delimiter: ',' | '\t'): Table {
  const parsed = Papa.parse<string[]>(text.replace(/^\uFEFF/, ''), { delimiter, skipEmptyLines: true });
  const [header = [], ...rows] = parsed.data;
  const columns = Math.max(header.length, ...rows.map((row) => row.length));
  return { header, rows, columns };
}

const NUMBER = /^[-+]?(\d+([.,]\d+)?|\.\d+)(e[-+]?\d+)?$/i;

function asNumber(value: string): number | null {
  const trimmed = value.trim();
  return NUMBER.test(trimmed) ? Number(trimmed.replace(',', '.')) : null;
}

/** Numbers compare as numbers, everything else as text; numbers come before text. */
export function sortRows(rows: readonly string[][], column: number, direction: 'asc' | 'desc'): string[][] {
  const collator = new Intl.Collator(undefined, { sensitivity: 'base' });
  const sign = direction === 'asc' ? 1 : -1;
  return [...rows].sort((a, b) => {
    const left = a[column] ?? '';
    const right = b[column] ?? '';
    const x = asNumber(left);
    const y = asNumber(right);
    if (x !== null && y !== null) return (x - y) * sign;
    if (x !== null) return -1 * sign;
    if (y !== null) return 1 * sign;
    return collator.compare(left, right) * sign;
  });
}

export type JsonView = { ok: true; text: string } | { ok: false; text: string };

export function prettyJson(text: string): JsonView {
  try {
    return { ok: true, text: JSON.stringify(JSON.parse(text), null, 2) };
  } catch {
    return { ok: false, text };
  }
}
