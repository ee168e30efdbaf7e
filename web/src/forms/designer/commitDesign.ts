import { apiClient } from '../../server/apiClient';
import { FORM_PATHS, jsonPart } from '../backends/server';
import type { SkippedEdit } from './designTypes';
import { readSkippedEdits, SKIPPED_EDITS_HEADER, SKIPPED_EDITS_TOTAL_HEADER } from './skippedEdits';
import type { DesignEdits } from './staging';

export interface DesignReply {
  pdf: Blob;
  skippedEdits: SkippedEdit[];
  skippedTotal: number;
}

function header(headers: unknown, name: string): string | null {
  if (!headers || typeof headers !== 'object') return null;
  const getter = (headers as { get?: (key: string) => unknown }).get;
  const value =
    typeof getter === 'function'
      ? getter.call(headers, name)
      : (headers as Record<string, unknown>)[name.toLowerCase()];
  return typeof value === 'string' ? value : null;
}

/** Writes the staged edits in one request; the reply's headers list what was skipped. */
export async function postDesignEdits(file: Blob, edits: DesignEdits): Promise<DesignReply> {
  const form = new FormData();
  form.append('file', file);
  form.append('edits', jsonPart(JSON.stringify(edits)));
  const reply = await apiClient.post<Blob>(FORM_PATHS.editFields, form, { responseType: 'blob' });
  const skipped = readSkippedEdits(
    header(reply.headers, SKIPPED_EDITS_HEADER),
    header(reply.headers, SKIPPED_EDITS_TOTAL_HEADER),
  );
  return { pdf: reply.data, skippedEdits: skipped.edits, skippedTotal: skipped.total };
}
