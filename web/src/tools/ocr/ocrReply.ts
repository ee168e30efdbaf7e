import { readBlobBytes, readBlobText } from '../../lib/readBlob';
import { zipArchiveService } from '../../files/archives';
import { preferenceService } from '../../ui/preferences/preferences';

export const OCR_NOT_INSTALLED =
  'OCR tools (OCRmyPDF or Tesseract) are not installed on the server. Use the standard or fat Docker image instead of ultra-lite, or install OCR tools manually.';
export const OCR_FAILURE_FALLBACK = 'OCR operation failed';

function baseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** An error page's title, else its first heading, read as text (nothing of it is rendered). */
function errorPageTitle(html: string): string {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const title = doc.querySelector('title')?.textContent?.trim();
  if (title) return title;
  const heading = doc.querySelector('h1, h2, h3')?.textContent?.trim();
  return heading || 'Unknown error';
}

async function unpack(archive: Blob, input: File | undefined): Promise<File[]> {
  const zip = new File([archive], 'ocr.zip', { type: 'application/zip' });
  const byPreferences = await zipArchiveService.extractWithPreferences(zip, {
    autoUnzip: preferenceService.getPreference('autoUnzip'),
    autoUnzipFileLimit: preferenceService.getPreference('autoUnzipFileLimit'),
  });
  const unpacked = byPreferences.filter((file) => file !== zip);
  if (unpacked.length > 0) return unpacked;
  const direct = await zipArchiveService.extractAllFiles(zip);
  if (direct.extractedFiles.length > 0) return direct.extractedFiles;
  return [
    new File([archive], `ocr_${baseName(input?.name ?? 'document')}.zip`, {
      type: 'application/zip',
      lastModified: Date.now(),
    }),
  ];
}

/** OCR's reply: a PDF, a ZIP (PDF with its text sidecar), or an error page that names what went wrong. */
export async function ocrResponseHandler(body: Blob, inputs: readonly File[]): Promise<File[]> {
  const head = new TextDecoder('latin1').decode(new Uint8Array(await readBlobBytes(body.slice(0, 8))));
  const input = inputs[0];
  if (head.startsWith('PK')) return unpack(body, input);
  if (!head.startsWith('%PDF')) {
    const start = await readBlobText(body.slice(0, 1024));
    if (/error|exception|html/i.test(start)) {
      if (start.includes('OCR tools') && start.includes('not installed')) throw new Error(OCR_NOT_INSTALLED);
      throw new Error(`OCR service error: ${errorPageTitle(start)}`);
    }
    throw new Error(`Response is not a valid PDF. Header: "${head}"`);
  }
  return [new File([body], input?.name ?? 'ocr.pdf', { type: 'application/pdf', lastModified: Date.now() })];
}

const saysNotInstalled = (message: string) =>
  message.includes('OCR tools') && message.includes('not installed');

/**
 * The tool's failure text: the installation hint wherever it shows up, also in
 * the per-input failures a batch carries.
 */
export function ocrFailureText(error: unknown, message: string | null | undefined): string {
  const failedInputs = (error as { failedInputs?: unknown } | null)?.failedInputs;
  const inputMessages = Array.isArray(failedInputs)
    ? failedInputs.map((failed) => String((failed as { error?: unknown }).error ?? ''))
    : [];
  if ([message ?? '', ...inputMessages].some(saysNotInstalled)) return OCR_NOT_INSTALLED;
  return message || OCR_FAILURE_FALLBACK;
}
