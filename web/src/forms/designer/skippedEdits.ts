import type { SkippedEdit } from './designTypes';

export const SKIPPED_EDITS_HEADER = 'x-tarnwell-skipped-field-edits';
export const SKIPPED_EDITS_TOTAL_HEADER = 'x-tarnwell-skipped-field-edits-total';

function decodeBase64Utf8(text: string): string {
  const binary = atob(text.trim());
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

function toSkippedEdit(entry: unknown): SkippedEdit | null {
  if (typeof entry !== 'object' || entry === null) return null;
  const record = entry as Record<string, unknown>;
  const edit: SkippedEdit = {
    operation: typeof record.operation === 'string' ? record.operation : '',
    reason: typeof record.reason === 'string' ? record.reason : '',
  };
  if (typeof record.target === 'string' && record.target !== '') edit.target = record.target;
  return edit;
}

/** The skipped edits a commit reply reports; anything unreadable counts as none. */
export function readSkippedEdits(
  listHeader: string | null | undefined,
  totalHeader: string | null | undefined,
): { edits: SkippedEdit[]; total: number } {
  let edits: SkippedEdit[] = [];
  if (listHeader) {
    try {
      const parsed: unknown = JSON.parse(decodeBase64Utf8(listHeader));
      if (Array.isArray(parsed)) edits = parsed.map(toSkippedEdit).filter((edit) => edit !== null);
    } catch {
      edits = [];
    }
  }
  const total = Number(totalHeader ?? '');
  return {
    edits,
    total: totalHeader != null && totalHeader.trim() !== '' && Number.isFinite(total) ? total : 0,
  };
}
