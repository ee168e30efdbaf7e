export type SignMode = 'MANUAL' | 'AUTO' | 'DEVICE';
export type UploadCertType = 'PKCS12' | 'PFX' | 'PEM' | 'JKS';
export type DeviceCertType = 'WINDOWS_STORE' | 'PKCS11';
export type CertType = '' | UploadCertType | DeviceCertType;

export interface CertSignParameters {
  signMode: SignMode;
  certType: CertType;
  /** The keystore password, or the token PIN for PKCS11. Kept in memory only. */
  password: string;
  privateKeyFile?: File | null;
  certFile?: File | null;
  p12File?: File | null;
  jksFile?: File | null;
  alias: string;
  pkcs11LibraryPath: string;
  pkcs11Slot: string;
  showSignature: boolean;
  reason: string;
  location: string;
  name: string;
  pageNumber: number;
  showLogo: boolean;
}

export const defaultCertSignParameters: CertSignParameters = {
  signMode: 'MANUAL',
  certType: '',
  password: '',
  privateKeyFile: null,
  certFile: null,
  p12File: null,
  jksFile: null,
  alias: '',
  pkcs11LibraryPath: '',
  pkcs11Slot: '',
  showSignature: false,
  reason: '',
  location: '',
  name: '',
  pageNumber: 1,
  showLogo: true,
};

export function validateCertSignParameters(parameters: CertSignParameters): boolean {
  if (parameters.signMode === 'AUTO') return true;
  switch (parameters.certType) {
    case 'PEM':
      return !!parameters.privateKeyFile && !!parameters.certFile;
    case 'PKCS12':
    case 'PFX':
      return !!parameters.p12File;
    case 'JKS':
      return !!parameters.jksFile;
    case 'WINDOWS_STORE':
      return parameters.alias.trim() !== '';
    case 'PKCS11':
      return parameters.pkcs11LibraryPath.trim() !== '' && parameters.alias.trim() !== '';
    default:
      return false;
  }
}

export const CERT_SIGN_ENDPOINT_KEY = 'cert-sign';
