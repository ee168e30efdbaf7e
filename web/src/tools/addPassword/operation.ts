import { errorMessageWithFallback } from '../../server/replyHelpers';
import { permissionFields } from '../changePermissions/permissions';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultAddPasswordParameters, type AddPasswordParameters } from './parameters';

export const ADD_PASSWORD_FAILURE = 'An error occurred while encrypting the PDF.';

// Both passwords empty and no restriction still posts: the server answers an unencrypted PDF.
export const addPasswordOperationConfig = singleFileOperation<AddPasswordParameters>({
  operationType: 'addPassword',
  endpoint: '/api/v1/security/add-password',
  defaultParameters: defaultAddPasswordParameters,
  toApiParams: (parameters) => ({
    password: parameters.password,
    ownerPassword: parameters.ownerPassword,
    keyLength: parameters.keyLength,
    ...permissionFields(parameters.permissions),
  }),
  getErrorMessage: (error) => errorMessageWithFallback(error, ADD_PASSWORD_FAILURE),
});
