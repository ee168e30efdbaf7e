export interface RemovePasswordParameters {
  password: string;
}

export const defaultRemovePasswordParameters: RemovePasswordParameters = { password: '' };

export const REMOVE_PASSWORD_ENDPOINT_KEY = 'remove-password';

export function validateRemovePasswordParameters(parameters: RemovePasswordParameters): boolean {
  return parameters.password !== '';
}
