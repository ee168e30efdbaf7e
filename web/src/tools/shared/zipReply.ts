import { zipArchiveService } from '../../files/archives';
import { preferenceService } from '../../ui/preferences/preferences';

/**
 * Reply handler for tools whose server answers with a ZIP: the files inside, as
 * far as the unzip preferences allow; any other reply is one file named after
 * the input. A broken archive yields nothing, which the run treats as a failure.
 */
export async function unpackZipReply(body: Blob, inputs: readonly File[]): Promise<File[]> {
  const name = inputs[0]?.name ?? 'result.pdf';
  if (!(await zipArchiveService.isZipResponse(body, body.type))) {
    return [new File([body], name, { type: body.type || 'application/pdf' })];
  }
  try {
    const archiveName = `${name.replace(/\.[^.]*$/, '')}.zip`;
    return await zipArchiveService.extractWithPreferences(
      new File([body], archiveName, { type: 'application/zip' }),
      {
        autoUnzip: preferenceService.getPreference('autoUnzip'),
        autoUnzipFileLimit: preferenceService.getPreference('autoUnzipFileLimit'),
      },
    );
  } catch (error) {
    console.error('useToolResources.extractZipFiles - Error:', error);
    return [];
  }
}
