import { apiClient } from '../../server/apiClient';
import { failureText } from '../../server/replyFailureText';
import { objectToFormData } from '../framework/objectToFormData';

export interface InfoInput {
  fileId: string;
  file: File;
  thumbnailUrl?: string;
}

export interface InfoResult {
  fileId: string;
  fileName: string;
  fileSize: number;
  lastModified: number;
  thumbnailUrl: string;
  data: Record<string, unknown> | null;
  error: string | null;
  summaryGeneratedAt: number;
}

export interface InfoRunCallbacks {
  onStatus?: (status: string) => void;
  onResult?: (result: InfoResult) => void;
  isCancelled?: () => boolean;
}

export const INFO_CANCELLED = 'Operation cancelled';
const FAILURE = 'Failed to extract information';

async function infoOf(file: File): Promise<Record<string, unknown>> {
  const reply = await apiClient.post<unknown>(
    '/api/v1/security/get-info-on-pdf',
    objectToFormData({}, { fileInput: file }),
  );
  const data: unknown = typeof reply.data === 'string' ? JSON.parse(reply.data) : reply.data;
  if (!data || typeof data !== 'object' || Array.isArray(data))
    throw new Error('The server answered no report');
  return data as Record<string, unknown>;
}

/** Asks for each file's report in turn; a cancel stops before the next file. */
export async function runInfoReport(
  inputs: readonly InfoInput[],
  callbacks: InfoRunCallbacks = {},
  now: () => number = Date.now,
): Promise<{ results: InfoResult[]; cancelled: boolean }> {
  const started = now();
  const results: InfoResult[] = [];
  callbacks.onStatus?.('Extracting information...');
  for (const input of inputs) {
    if (callbacks.isCancelled?.()) return { results, cancelled: true };
    const base = {
      fileId: input.fileId,
      fileName: input.file.name,
      fileSize: input.file.size,
      lastModified: input.file.lastModified,
      thumbnailUrl: input.thumbnailUrl ?? '',
      summaryGeneratedAt: started,
    };
    let result: InfoResult;
    try {
      result = { ...base, data: await infoOf(input.file), error: null };
    } catch (error) {
      result = { ...base, data: null, error: await failureText(error, FAILURE) };
    }
    results.push(result);
    callbacks.onResult?.(result);
  }
  callbacks.onStatus?.('Extraction complete');
  return { results, cancelled: false };
}

/** "response.json": the successful reports, one object or a list, indented by two spaces; null when none. */
export function reportJsonFile(results: readonly InfoResult[]): File | null {
  const data = results.filter((result) => result.data !== null).map((result) => result.data);
  if (data.length === 0) return null;
  const text = JSON.stringify(data.length === 1 ? data[0] : data, null, 2);
  return new File([text], 'response.json', { type: 'application/json' });
}

export interface ReportSection {
  id: string;
  title: string;
  value: unknown;
}

const SECTIONS: ReadonlyArray<{ id: string; title: string; keys: readonly string[] }> = [
  { id: 'metadata', title: 'Metadata', keys: ['Metadata'] },
  { id: 'formFields', title: 'Form Fields', keys: ['FormFields', 'Form Fields'] },
  { id: 'basicInfo', title: 'Basic Info', keys: ['BasicInfo', 'Basic Info'] },
  { id: 'documentInfo', title: 'Document Info', keys: ['DocumentInfo', 'Document Info'] },
  { id: 'compliance', title: 'Compliance', keys: ['Compliancy', 'Compliance'] },
  { id: 'encryption', title: 'Encryption', keys: ['Encryption'] },
  { id: 'permissions', title: 'Permissions', keys: ['Permissions'] },
  { id: 'toc', title: 'Table of Contents', keys: ['Bookmarks/Outline/TOC', 'Table of Contents'] },
  { id: 'other', title: 'Other', keys: ['Other'] },
  { id: 'perPage', title: 'Per Page Info', keys: ['PerPageInfo', 'Per Page Info'] },
  { id: 'summary', title: 'Summary', keys: ['SummaryData'] },
];

/** The report's sections in their fixed order, each under the first of its keys the reply has. */
export function reportSections(data: Record<string, unknown>): ReportSection[] {
  return SECTIONS.flatMap((section) => {
    const key = section.keys.find((candidate) => candidate in data);
    return key === undefined ? [] : [{ id: section.id, title: section.title, value: data[key] }];
  });
}
