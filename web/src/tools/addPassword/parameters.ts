import { NO_RESTRICTIONS, type PermissionFlags } from '../changePermissions/permissions';

export type KeyLength = 40 | 128 | 256;

export const KEY_LENGTHS: ReadonlyArray<{ value: KeyLength; label: string; key: string }> = [
  { value: 40, label: '40-bit (Low)', key: 'addPassword.keyLength.40' },
  { value: 128, label: '128-bit (Standard)', key: 'addPassword.keyLength.128' },
  { value: 256, label: '256-bit (High)', key: 'addPassword.keyLength.256' },
];

export interface AddPasswordParameters {
  password: string;
  ownerPassword: string;
  keyLength: KeyLength;
  permissions: PermissionFlags;
}

export const defaultAddPasswordParameters: AddPasswordParameters = {
  password: '',
  ownerPassword: '',
  keyLength: 128,
  permissions: NO_RESTRICTIONS,
};

export const ADD_PASSWORD_ENDPOINT_KEY = 'add-password';
