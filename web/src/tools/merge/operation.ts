import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { multiFileOperation } from '../framework/operationBuilders';

export interface MergeParameters {
  removeDigitalSignature: boolean;
  generateTableOfContents: boolean;
}

export const defaultMergeParameters: MergeParameters = {
  removeDigitalSignature: false,
  generateTableOfContents: false,
};

export const MERGE_ENDPOINT_KEY = 'merge-pdfs';

/** Workbench files carry their id; a plain file is named by its name instead. */
function clientIdOf(file: File): string {
  const id = (file as File & { fileId?: unknown }).fileId;
  return typeof id === 'string' && id !== '' ? id : file.name;
}

const mergeApiParams = (parameters: MergeParameters) => ({
  sortType: 'orderProvided',
  removeCertSign: parameters.removeDigitalSignature,
  generateToc: parameters.generateTableOfContents,
});

export const mergeOperationConfig = multiFileOperation<MergeParameters>({
  operationType: 'merge',
  endpoint: '/api/v1/general/merge-pdfs',
  defaultParameters: defaultMergeParameters,
  filePrefix: 'merged_',
  toApiParams: mergeApiParams,
  buildFormData: (parameters, files) =>
    objectToFormData({
      fileInput: [...files],
      ...mergeApiParams(parameters),
      clientFileIds: JSON.stringify(files.map(clientIdOf)),
    }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('merge.error.failed', 'An error occurred while merging the PDFs.'),
    ),
});
