import { translate } from '../../i18n/translate';
import { FORM_PATHS } from '../../forms/backends/server';
import { apiClient } from '../../server/apiClient';
import { customOperation } from '../framework/operationBuilders';
import type { RunInput } from '../run/runInput';

export type Sensitivity = 'low' | 'balanced' | 'high';

export interface AutoFormDetectionParameters {
  sensitivity: Sensitivity;
  confidence?: number;
}

export interface DetectionSummary {
  total: number;
  byType: Record<string, number>;
  pagesWithFields: number;
}

export const AUTO_FORM_DETECTION_ENDPOINT_KEY = 'form-detection';
export const DETECTED_FIELDS_HEADER = 'x-tarnwell-detected-fields';
export const DETECTION_SUMMARY_EVENT = 'tarnwell:form-detection:summary';

export const defaultAutoFormDetectionParameters: AutoFormDetectionParameters = { sensitivity: 'balanced' };

/** The confidence sent: a typed number, else the sensitivity's, none for "balanced". */
export function detectionThreshold(parameters: AutoFormDetectionParameters): number | null {
  if (typeof parameters.confidence === 'number' && Number.isFinite(parameters.confidence))
    return parameters.confidence;
  if (parameters.sensitivity === 'low') return 0.45;
  if (parameters.sensitivity === 'high') return 0.18;
  return null;
}

/** report.PDF → report_form.pdf; an empty name → document_form.pdf. */
export function detectedFileName(inputName: string): string {
  const base = inputName.replace(/\.pdf$/i, '');
  return `${base === '' ? 'document' : base}_form.pdf`;
}

/** The summary header, or null when it is missing or unreadable. */
export function readDetectionSummary(header: string | null | undefined): DetectionSummary | null {
  if (!header) return null;
  try {
    const parsed: unknown = JSON.parse(header);
    if (!parsed || typeof parsed !== 'object') return null;
    const record = parsed as Record<string, unknown>;
    if (typeof record.total !== 'number' || !Number.isFinite(record.total)) return null;
    const byType = new Map<string, number>();
    if (record.byType && typeof record.byType === 'object')
      for (const [type, count] of Object.entries(record.byType as Record<string, unknown>))
        if (typeof count === 'number') byType.set(type, count);
    return {
      total: record.total,
      byType: Object.fromEntries(byType),
      pagesWithFields: typeof record.pagesWithFields === 'number' ? record.pagesWithFields : 0,
    };
  } catch {
    return null;
  }
}

function headerOf(headers: unknown, name: string): string | null {
  const getter = (headers as { get?: (key: string) => unknown } | undefined)?.get;
  const value = typeof getter === 'function' ? getter.call(headers, name) : undefined;
  return typeof value === 'string' ? value : null;
}

export async function detectFormFields(parameters: AutoFormDetectionParameters, inputs: readonly RunInput[]) {
  const input = inputs[0];
  if (!input) return { files: [] };
  const form = new FormData();
  form.append('file', input.file);
  form.append('applyToPdf', 'true');
  const threshold = detectionThreshold(parameters);
  if (threshold !== null) form.append('confThreshold', String(threshold));
  const reply = await apiClient.post<Blob>(FORM_PATHS.detect, form, { responseType: 'blob' });
  const summary = readDetectionSummary(headerOf(reply.headers, DETECTED_FIELDS_HEADER));
  if (summary) window.dispatchEvent(new CustomEvent(DETECTION_SUMMARY_EVENT, { detail: summary }));
  else console.warn('[AutoFormDetection] The reply carried no readable detection summary');
  const file = new File([reply.data], detectedFileName(input.file.name), { type: 'application/pdf' });
  return { files: [{ file, sourceFileId: input.fileId }] };
}

export const autoFormDetectionOperationConfig = customOperation<AutoFormDetectionParameters>({
  operationType: 'autoFormDetection',
  endpoint: AUTO_FORM_DETECTION_ENDPOINT_KEY,
  defaultParameters: defaultAutoFormDetectionParameters,
  customProcessor: detectFormFields,
  getErrorMessage: () =>
    translate('autoFormDetection.failed', 'An error occurred while detecting form fields.'),
});
