import { runPdfiumTask, savePdfiumDocument } from '../../engines/pdfium';
import { closePdfiumDocument, openPdfiumDocument } from '../../engines/pdfium/pdfiumDocuments';
import { setPageRotation } from '../../engines/pdfium/pageOperations';
import { translate } from '../../i18n/translate';
import { apiClient } from '../../server/apiClient';
import { readBlobBytes, readBlobText } from '../../lib/readBlob';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { customOperation } from '../framework/operationBuilders';
import type { CustomOutput } from '../run/runOutcome';
import type { RunInput } from '../run/runInput';
import {
  autoRotatedName,
  quarterTurnsOf,
  rotationsToApply,
  type AutoRotateReport,
  type FileRotationReport,
  type PageRotation,
} from './report';

export interface AutoRotateParameters {
  detectionMode: 'auto' | 'text' | 'osd';
  confidenceThreshold: number;
  inferUndetected: boolean;
}

export const defaultAutoRotateParameters: AutoRotateParameters = {
  detectionMode: 'auto',
  confidenceThreshold: 14,
  inferUndetected: true,
};
export const AUTO_ROTATE_ENDPOINT_KEY = 'auto-rotate-pdf';
export const AUTO_ROTATE_PATH = '/api/v1/misc/auto-rotate-pdf';

export const validateAutoRotateParameters = (parameters: AutoRotateParameters): boolean =>
  Number.isFinite(parameters.confidenceThreshold) && parameters.confidenceThreshold >= 0;

/** A typed threshold: 14 for anything that is not a number. */
export function readThreshold(value: string | number): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? number : 14;
}

async function dryRun(parameters: AutoRotateParameters, file: File): Promise<AutoRotateReport> {
  const response = await apiClient.post(
    AUTO_ROTATE_PATH,
    objectToFormData({
      fileInput: file,
      detectionMode: parameters.detectionMode,
      confidenceThreshold: parameters.confidenceThreshold,
      inferUndetected: parameters.inferUndetected,
      dryRun: 'true',
    }),
    { responseType: 'blob' },
  );
  return JSON.parse(await readBlobText(response.data as Blob)) as AutoRotateReport;
}

export async function applyRotations(
  bytes: Uint8Array,
  rotations: readonly PageRotation[],
): Promise<Uint8Array> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      for (const { pageIndex, rotation } of rotations) {
        if (!setPageRotation(document, pageIndex, quarterTurnsOf(rotation)))
          throw new Error(`Page ${pageIndex + 1} could not be rotated`);
      }
      return savePdfiumDocument(document);
    } finally {
      closePdfiumDocument(document);
    }
  });
}

/** Asks the server which pages are upside down or sideways, then turns them here. */
export async function autoRotateProcessor(
  parameters: AutoRotateParameters,
  inputs: readonly RunInput[],
  onReport?: (reports: FileRotationReport[]) => void,
): Promise<{ files: CustomOutput[]; consumedAllInputs: boolean }> {
  const files: CustomOutput[] = [];
  const reports: FileRotationReport[] = [];
  for (const input of inputs) {
    const report = await dryRun(parameters, input.file);
    reports.push({ fileName: input.file.name, report });
    const rotations = rotationsToApply(report);
    if (rotations.length === 0) {
      // A fresh file object: the workbench's own file must not come back as its own version.
      files.push({
        file: new File([input.file], input.file.name, { type: input.file.type || 'application/pdf' }),
        sourceFileId: input.fileId,
      });
      continue;
    }
    const rotated = await applyRotations(new Uint8Array(await readBlobBytes(input.file)), rotations);
    files.push({
      file: new File([rotated as Uint8Array<ArrayBuffer>], autoRotatedName(input.file.name), {
        type: 'application/pdf',
      }),
      sourceFileId: input.fileId,
    });
  }
  onReport?.(reports);
  return { files, consumedAllInputs: true };
}

export const autoRotateOperationConfig = customOperation<AutoRotateParameters>({
  operationType: 'autoRotate',
  endpoint: AUTO_ROTATE_PATH,
  defaultParameters: defaultAutoRotateParameters,
  validateParams: validateAutoRotateParameters,
  customProcessor: (parameters, inputs) => autoRotateProcessor(parameters, inputs),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('autoRotate.error.failed', 'An error occurred while auto-rotating the PDF.'),
    ),
});
