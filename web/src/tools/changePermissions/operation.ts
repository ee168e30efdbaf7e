import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultChangePermissionsParameters, type ChangePermissionsParameters } from './parameters';
import { permissionFields } from './permissions';

export const CHANGE_PERMISSIONS_FAILURE = 'An error occurred while changing PDF permissions.';

export const changePermissionsOperationConfig = singleFileOperation<ChangePermissionsParameters>({
  operationType: 'changePermissions',
  endpoint: '/api/v1/security/add-password',
  defaultParameters: defaultChangePermissionsParameters,
  toApiParams: (parameters) => permissionFields(parameters),
  getErrorMessage: (error) => errorMessageWithFallback(error, CHANGE_PERMISSIONS_FAILURE),
});
