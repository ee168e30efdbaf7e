import { zipArchiveService } from '../../files/archives/ZipArchiveService';
import type { ReplyHandler } from '../../server/replyHelpers';
import { preferenceService } from '../../ui/preferences/preferences';

function baseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/**
 * The files inside an archive reply, as far as the user's unzip preferences
 * allow; above the entry limit the archive itself is the output.
 */
export async function extractZipReply(reply: Blob, inputs: readonly File[] = []): Promise<File[]> {
  try {
    const first = inputs[0];
    const archive =
      reply instanceof File
        ? reply
        : new File([reply], first ? `${baseName(first.name)}.zip` : 'result.zip', {
            type: 'application/zip',
          });
    return await zipArchiveService.extractWithPreferences(archive, {
      autoUnzip: preferenceService.getPreference('autoUnzip'),
      autoUnzipFileLimit: preferenceService.getPreference('autoUnzipFileLimit'),
    });
  } catch (error) {
    console.error('useToolResources.extractZipFiles - Error:', error);
    return [];
  }
}

/** The reply handler of tools whose server answers with an archive. */
export const zipResponseHandler: ReplyHandler = (body, inputs) => extractZipReply(body, inputs);

/** Whether a reply is an archive: its first bytes decide, then its declared type. */
export function isZipReply(body: Blob, contentType: string | null): Promise<boolean> {
  return zipArchiveService.isZipResponse(body, contentType);
}
