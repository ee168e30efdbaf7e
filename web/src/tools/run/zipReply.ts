/**
 * The one reading of "the server answered with a ZIP", for the panels' runs
 * and for automation steps alike.
 */
import { zipArchiveService } from '../../files/archives/ZipArchiveService';
import { preferenceService } from '../../ui/preferences/preferences';

/** Whether a reply is an archive: its first bytes decide, then its declared type. */
export function isZipReply(body: Blob, contentType: string | null): Promise<boolean> {
  return zipArchiveService.isZipResponse(body, contentType);
}

/** An archive reply as a file, named after the first input (as a .zip) should it stay whole. */
export function archiveOf(body: Blob, inputs: readonly File[]): File {
  const name = inputs[0]?.name;
  const dot = name ? name.lastIndexOf('.') : -1;
  const base = name ? (dot > 0 ? name.slice(0, dot) : name) : 'result';
  return new File([body], `${base}.zip`, { type: 'application/zip' });
}

export type Unzip = 'preferences' | 'always';

/**
 * The files inside an archive reply. A panel's run unpacks as far as the user's
 * unzip preferences allow; an automation step, whose files go on to the next
 * step, always unpacks. An archive of web pages, or one that cannot be
 * unpacked, stays one file: `archive` itself.
 */
export async function unpackArchive(archive: File, unzip: Unzip): Promise<File[]> {
  if (unzip === 'preferences') {
    return zipArchiveService.extractWithPreferences(archive, {
      autoUnzip: preferenceService.getPreference('autoUnzip'),
      autoUnzipFileLimit: preferenceService.getPreference('autoUnzipFileLimit'),
    });
  }
  if (await zipArchiveService.containsHtmlFiles(archive)) return [archive];
  const result = await zipArchiveService.extractAllFiles(archive);
  if (!result.success || result.extractedFiles.length === 0) {
    console.warn(`ZIP extraction failed, kept as ZIP: ${result.errors.join('; ') || 'no files inside'}`);
    return [archive];
  }
  return result.extractedFiles;
}

/**
 * The reply handler of tools whose server may answer with an archive: the files
 * inside, as far as the unzip preferences allow; any other reply is one file
 * named after the input. A broken archive yields nothing, which the run treats
 * as a failure.
 */
export async function unpackZipReply(body: Blob, inputs: readonly File[]): Promise<File[]> {
  if (!(await isZipReply(body, body.type))) {
    return [new File([body], inputs[0]?.name ?? 'result.pdf', { type: body.type || 'application/pdf' })];
  }
  try {
    return await unpackArchive(archiveOf(body, inputs), 'preferences');
  } catch (error) {
    console.error('[zipReply] Unpacking the reply failed:', error);
    return [];
  }
}
