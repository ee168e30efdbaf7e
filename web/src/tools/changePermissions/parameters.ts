import { NO_RESTRICTIONS, type PermissionFlags } from './permissions';

export type ChangePermissionsParameters = PermissionFlags;

export const defaultChangePermissionsParameters: ChangePermissionsParameters = NO_RESTRICTIONS;

/** Add Password's path: the server changes restrictions through the same call. */
export const CHANGE_PERMISSIONS_ENDPOINT_KEY = 'add-password';
