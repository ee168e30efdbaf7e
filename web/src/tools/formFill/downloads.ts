import { exportFormValues } from '../../forms/backends/server';
import type { FormValues } from '../../forms';
import { valuesToJson } from '../../forms/types';
import { downloadBlob } from '../../lib/downloadFile';

export type ValuesDownload = 'json' | 'csv' | 'xlsx';

export function downloadName(kind: ValuesDownload, now = Date.now()): string {
  return `form-data-${now}.${kind}`;
}

/** The values as a file: JSON made here, CSV and XLSX by the server. */
export async function downloadValues(kind: ValuesDownload, target: Blob, values: FormValues): Promise<void> {
  const blob =
    kind === 'json'
      ? new Blob([valuesToJson(values)], { type: 'application/json' })
      : await exportFormValues(kind, target, values);
  await downloadBlob(blob, downloadName(kind));
}
