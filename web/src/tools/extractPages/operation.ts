import { pdfDocumentManager } from '../../engines/pdfjs';
import { translate } from '../../i18n/translate';
import { apiClient } from '../../server/apiClient';
import { readBlobBytes } from '../../lib/readBlob';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { customOperation } from '../framework/operationBuilders';
import { evaluatePageSelection } from '../pageSelection/evaluatePageSelection';
import type { CustomOutput } from '../run/runOutcome';
import type { RunInput } from '../run/runInput';

export interface ExtractPagesParameters {
  selectedPages: string;
}

export const defaultExtractPagesParameters: ExtractPagesParameters = { selectedPages: '' };
export const EXTRACT_PAGES_PATH = '/api/v1/general/rearrange-pages';

export const validateExtractPagesParameters = (parameters: ExtractPagesParameters): boolean =>
  parameters.selectedPages.trim() !== '';

export async function pdfPageCount(file: File): Promise<number> {
  const bytes = new Uint8Array(await readBlobBytes(file));
  const document = await pdfDocumentManager.createDocument(bytes, {
    disableAutoFetch: true,
    disableStream: true,
  });
  try {
    return document.numPages;
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}

export function extractedPagesName(inputName: string): string {
  const base = inputName === '' ? 'document' : inputName.replace(/\.[^.]*$/, '');
  return `${base}_extracted_pages.pdf`;
}

/**
 * Resolves the selection against every file first: a file the selection misses
 * fails the run before anything is posted, so no file is replaced by whatever
 * the server makes of an empty page list.
 */
export interface ExtractPagesDeps {
  countPages: (file: File) => Promise<number>;
  /** Posts the form and answers the reply body. */
  post: (path: string, form: FormData) => Promise<Blob>;
}

const serverPost: ExtractPagesDeps['post'] = async (path, form) =>
  (await apiClient.post(path, form, { responseType: 'blob' })).data as Blob;

export async function extractPagesProcessor(
  parameters: ExtractPagesParameters,
  inputs: readonly RunInput[],
  deps: Partial<ExtractPagesDeps> = {},
): Promise<{ files: CustomOutput[]; consumedAllInputs: boolean }> {
  const { countPages = pdfPageCount, post = serverPost } = deps;
  const plans: Array<{ input: RunInput; pages: string }> = [];
  for (const input of inputs) {
    const pages = evaluatePageSelection(parameters.selectedPages, await countPages(input.file));
    if (pages.length === 0) {
      throw new Error(
        translate('extractPages.error.noPageMatches', 'No page of {{name}} matches the selection.', {
          name: input.file.name,
        }),
      );
    }
    plans.push({ input, pages: pages.join(',') });
  }
  const files: CustomOutput[] = [];
  for (const { input, pages } of plans) {
    const reply = await post(
      EXTRACT_PAGES_PATH,
      objectToFormData({ fileInput: input.file, pageNumbers: pages }),
    );
    files.push({
      file: new File([reply], extractedPagesName(input.file.name), {
        type: 'application/pdf',
      }),
      sourceFileId: input.fileId,
    });
  }
  return { files, consumedAllInputs: false };
}

export const extractPagesOperationConfig = customOperation<ExtractPagesParameters>({
  operationType: 'extractPages',
  endpoint: EXTRACT_PAGES_PATH,
  defaultParameters: defaultExtractPagesParameters,
  validateParams: validateExtractPagesParameters,
  customProcessor: (parameters, inputs) => extractPagesProcessor(parameters, inputs),
  getErrorMessage: (error) =>
    errorMessageWithFallback(error, translate('extractPages.error.failed', 'Failed to extract pages')),
});
