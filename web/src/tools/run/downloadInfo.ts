import JSZip from 'jszip';

import { readBlobBytes } from '../../server/readBlob';

export interface DownloadInfo {
  blob: Blob;
  filename: string;
}

/** One output downloads as itself; several as one ZIP named after the tool. */
export async function downloadInfoFor(
  outputs: readonly File[],
  operationType: string,
): Promise<DownloadInfo | null> {
  const [first] = outputs;
  if (!first) return null;
  if (outputs.length === 1) return { blob: first, filename: first.name };
  const zip = new JSZip();
  const used = new Set<string>();
  for (const output of outputs) {
    // Two outputs of one name must not become one entry.
    let name = output.name;
    for (let copy = 1; used.has(name); copy += 1) name = `${copy}_${output.name}`;
    used.add(name);
    zip.file(name, await readBlobBytes(output));
  }
  return {
    blob: await zip.generateAsync({ type: 'blob', mimeType: 'application/zip' }),
    filename: `${operationType}_results.zip`,
  };
}
