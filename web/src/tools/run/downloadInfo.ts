import JSZip from 'jszip';

import { readBlobBytes } from '../../lib/readBlob';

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
  // Each read waits on the browser; read one after another, fifty outputs kept the run waiting.
  const contents = await Promise.all(outputs.map((output) => readBlobBytes(output)));
  const zip = new JSZip();
  const used = new Set<string>();
  outputs.forEach((output, index) => {
    // Two outputs of one name must not become one entry.
    let name = output.name;
    for (let copy = 1; used.has(name); copy += 1) name = `${copy}_${output.name}`;
    used.add(name);
    zip.file(name, contents[index]!);
  });
  return {
    blob: await zip.generateAsync({ type: 'blob', mimeType: 'application/zip' }),
    filename: `${operationType}_results.zip`,
  };
}
