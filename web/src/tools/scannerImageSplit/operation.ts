import { zipArchiveService } from '../../files/archives';
import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { unpackZipReply } from '../run/zipReply';

export interface ScannerImageSplitParameters {
  angleThreshold: number;
  tolerance: number;
  minArea: number;
  minContourArea: number;
  borderSize: number;
}

export const defaultScannerImageSplitParameters: ScannerImageSplitParameters = {
  angleThreshold: 10,
  tolerance: 30,
  minArea: 10000,
  minContourArea: 500,
  borderSize: 1,
};
export const SCANNER_IMAGE_SPLIT_ENDPOINT_KEY = 'extract-image-scans';

/** A typed value, or the field's default for anything that is not a number. */
export function readScannerNumber(key: keyof ScannerImageSplitParameters, value: string | number): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? number : defaultScannerImageSplitParameters[key];
}

/** The unpacked images; a reply that is not an archive is one PNG named after the input. */
export async function scanReplyFiles(body: Blob, inputs: readonly File[]): Promise<File[]> {
  const unpacked = (await zipArchiveService.isZipResponse(body, body.type))
    ? await unpackZipReply(body, inputs)
    : [];
  if (unpacked.length > 0) return unpacked;
  const inputName = inputs[0]?.name ?? '';
  const base = inputName === '' ? 'document' : inputName.replace(/\.[^.]*$/, '');
  return [new File([body], `${base}.png`, { type: 'image/png' })];
}

export const scannerImageSplitOperationConfig = singleFileOperation<ScannerImageSplitParameters>({
  operationType: 'scannerImageSplit',
  endpoint: '/api/v1/misc/extract-image-scans',
  defaultParameters: defaultScannerImageSplitParameters,
  toApiParams: (parameters) => ({
    angleThreshold: parameters.angleThreshold,
    tolerance: parameters.tolerance,
    minArea: parameters.minArea,
    minContourArea: parameters.minContourArea,
    borderSize: parameters.borderSize,
  }),
  responseHandler: scanReplyFiles,
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('scannerImageSplit.error.failed', 'An error occurred while extracting image scans.'),
    ),
});
