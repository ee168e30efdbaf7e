import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { objectToFormData, type FormFields, type FormFileParts } from '../framework/objectToFormData';
import { defaultCertSignParameters, validateCertSignParameters, type CertSignParameters } from './parameters';

export const CERT_SIGN_FAILURE = 'An error occurred while processing signatures.';

/** The certificate fields and file parts of one request, by mode and type. */
function certificateParts(parameters: CertSignParameters): { fields: FormFields; files: FormFileParts } {
  if (parameters.signMode === 'AUTO') return { fields: { certType: 'SERVER' }, files: {} };
  const { certType, password } = parameters;
  const file = (value: File | null | undefined) => value ?? undefined;
  switch (certType) {
    case 'PEM':
      return {
        fields: { certType, password },
        files: { privateKeyFile: file(parameters.privateKeyFile), certFile: file(parameters.certFile) },
      };
    case 'PKCS12':
    case 'PFX':
      return { fields: { certType, password }, files: { p12File: file(parameters.p12File) } };
    case 'JKS':
      return { fields: { certType, password }, files: { jksFile: file(parameters.jksFile) } };
    case 'WINDOWS_STORE':
      return { fields: { certType, password, alias: parameters.alias || undefined }, files: {} };
    case 'PKCS11':
      return {
        fields: {
          certType,
          password,
          pkcs11LibraryPath: parameters.pkcs11LibraryPath,
          pkcs11Slot: parameters.pkcs11Slot || undefined,
          alias: parameters.alias || undefined,
        },
        files: {},
      };
    default:
      return { fields: { certType, password }, files: {} };
  }
}

function appearanceFields(parameters: CertSignParameters): FormFields {
  if (!parameters.showSignature) return {};
  return {
    showSignature: 'true',
    reason: parameters.reason,
    location: parameters.location,
    name: parameters.name,
    pageNumber: parameters.pageNumber,
    showLogo: parameters.showLogo,
  };
}

export function buildCertSignFormData(parameters: CertSignParameters, file: File): FormData {
  const { fields, files } = certificateParts(parameters);
  return objectToFormData({ ...fields, ...appearanceFields(parameters) }, { fileInput: file, ...files });
}

export const certSignOperationConfig = singleFileOperation<CertSignParameters>({
  operationType: 'certSign',
  endpoint: '/api/v1/security/cert-sign',
  defaultParameters: defaultCertSignParameters,
  validateParams: validateCertSignParameters,
  toApiParams: (parameters) => ({ ...certificateParts(parameters).fields, ...appearanceFields(parameters) }),
  buildFormData: buildCertSignFormData,
  getErrorMessage: (error) => errorMessageWithFallback(error, CERT_SIGN_FAILURE),
});
