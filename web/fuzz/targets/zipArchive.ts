import JSZip from 'jszip';

import { ZipArchiveService } from '../../src/files/archives/ZipArchiveService';
import { fixtureFiles } from '../seeds';
import { expectThat, type FuzzTarget } from '../target';

/** Small enough that a bomb built from the seeds reaches it within the time an input has. */
const CAP = 8 * 1024 * 1024;
const service = new ZipArchiveService(CAP);

async function zipOf(files: Record<string, Uint8Array | string>): Promise<Uint8Array> {
  const zip = new JSZip();
  for (const [name, data] of Object.entries(files)) zip.file(name, data);
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

export const zipArchive: FuzzTarget = {
  name: 'zip-archive',
  maxLength: 256 * 1024,
  tokens: [
    'PK\u0003\u0004',
    'PK\u0001\u0002',
    'PK\u0005\u0006',
    '\u0000\u0000',
    '\u00ff\u00ff\u00ff\u00ff',
    '../',
    '.html',
  ],
  async seeds() {
    const pdfs = await fixtureFiles('testing/fixtures/pdf', ['.pdf'], 64 * 1024);
    return [
      await zipOf({ 'a.pdf': pdfs[0] ?? 'pdf', 'b/c.txt': 'text', 'd_e.pdf': pdfs[1] ?? 'pdf' }),
      await zipOf({ 'page.html': '<p>x</p>' }),
      await zipOf({ 'spaces.txt': new Uint8Array(4 * 1024 * 1024).fill(0x20) }),
    ];
  },
  async run(input) {
    const archive = new File([input as Uint8Array<ArrayBuffer>], 'reply.zip', { type: 'application/zip' });
    await service.isZipResponse(archive, 'application/zip');
    await service.containsHtmlFiles(archive);
    const result = await service.extractAllFiles(archive);
    const total = result.extractedFiles.reduce((sum, file) => sum + file.size, 0);
    expectThat(total <= CAP, `unpacked ${total} bytes past the cap`);
    expectThat(result.success === result.extractedFiles.length > 0, 'success only with files');
  },
};
