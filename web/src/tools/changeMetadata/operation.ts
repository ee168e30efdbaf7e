import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import {
  defaultChangeMetadataParameters,
  filledCustomEntries,
  validateChangeMetadataParameters,
  type ChangeMetadataParameters,
} from './parameters';

export const CHANGE_METADATA_FAILURE = 'An error occurred while changing the PDF metadata.';

function metadataFields(parameters: ChangeMetadataParameters): Record<string, string | boolean> {
  const fields: Record<string, string | boolean> = {
    title: parameters.title,
    author: parameters.author,
    subject: parameters.subject,
    keywords: parameters.keywords,
    creator: parameters.creator,
    producer: parameters.producer,
    creationDate: parameters.creationDate,
    modificationDate: parameters.modificationDate,
    trapped: parameters.trapped,
    deleteAll: parameters.deleteAll,
  };
  // Numbered afresh: removed or blank rows leave no gaps the server would stop at.
  filledCustomEntries(parameters.customMetadata).forEach((entry, index) => {
    fields[`allRequestParams[customKey${index + 1}]`] = entry.key;
    fields[`allRequestParams[customValue${index + 1}]`] = entry.value;
  });
  return fields;
}

export const changeMetadataOperationConfig = singleFileOperation<ChangeMetadataParameters>({
  operationType: 'changeMetadata',
  endpoint: '/api/v1/misc/update-metadata',
  defaultParameters: defaultChangeMetadataParameters,
  validateParams: validateChangeMetadataParameters,
  toApiParams: metadataFields,
  filePrefix: 'metadata_',
  getErrorMessage: (error) => errorMessageWithFallback(error, CHANGE_METADATA_FAILURE),
});
