import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { entriesOf } from './outline';
import { defaultEditTableOfContentsParameters, type EditTableOfContentsParameters } from './parameters';

export const EDIT_TOC_FAILURE = 'Failed to update the table of contents';

export const editTableOfContentsOperationConfig = singleFileOperation<EditTableOfContentsParameters>({
  operationType: 'editTableOfContents',
  endpoint: '/api/v1/general/edit-table-of-contents',
  defaultParameters: defaultEditTableOfContentsParameters,
  toApiParams: (parameters) => ({
    replaceExisting: parameters.replaceExisting,
    bookmarkData: JSON.stringify(entriesOf(parameters.bookmarks)),
  }),
  getErrorMessage: (error) => errorMessageWithFallback(error, EDIT_TOC_FAILURE),
});
