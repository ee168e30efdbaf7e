// What the server reports about each signature, read defensively: missing checks
// count as failed, a missing coverage flag as covering (the server's contract).

export interface SignatureInfo {
  id: string;
  valid: boolean;
  chainValid: boolean;
  trustValid: boolean;
  notExpired: boolean;
  coversEntireDocument: boolean;
  revocationChecked: boolean | null;
  revocationStatus: string | null;
  validationTimeSource: string;
  signerName: string;
  signatureDate: string;
  reason: string;
  location: string;
  issuerDN: string;
  subjectDN: string;
  serialNumber: string;
  validFrom: string;
  validUntil: string;
  signatureAlgorithm: string;
  keySize: number | null;
  version: string;
  keyUsages: string[];
  selfSigned: boolean;
  errorMessage: string | null;
}

export interface FileValidation {
  fileId: string;
  fileName: string;
  signatures: SignatureInfo[];
  error: string | null;
  fileSize: number;
  lastModified: number;
}

const text = (value: unknown): string =>
  typeof value === 'string' ? value : value == null ? '' : String(value);

export function readSignature(raw: unknown, fileId: string, index: number): SignatureInfo {
  const value = (raw && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  const flag = (key: string) => value[key] === true;
  const keySize = typeof value.keySize === 'number' && Number.isInteger(value.keySize) ? value.keySize : null;
  return {
    id: `${fileId}-${index}`,
    valid: flag('valid'),
    chainValid: flag('chainValid'),
    trustValid: flag('trustValid'),
    notExpired: flag('notExpired'),
    coversEntireDocument: value.coversEntireDocument !== false,
    revocationChecked: typeof value.revocationChecked === 'boolean' ? value.revocationChecked : null,
    revocationStatus: typeof value.revocationStatus === 'string' ? value.revocationStatus : null,
    validationTimeSource: text(value.validationTimeSource),
    signerName: text(value.signerName),
    signatureDate: text(value.signatureDate),
    reason: text(value.reason),
    location: text(value.location),
    issuerDN: text(value.issuerDN),
    subjectDN: text(value.subjectDN),
    serialNumber: text(value.serialNumber),
    validFrom: text(value.validFrom),
    validUntil: text(value.validUntil),
    signatureAlgorithm: text(value.signatureAlgorithm),
    keySize,
    version: text(value.version),
    keyUsages: Array.isArray(value.keyUsages) ? value.keyUsages.map(text) : [],
    selfSigned: flag('selfSigned'),
    errorMessage:
      typeof value.errorMessage === 'string' && value.errorMessage !== '' ? value.errorMessage : null,
  };
}

export function readSignatures(body: unknown, fileId: string): SignatureInfo[] {
  return Array.isArray(body) ? body.map((raw, index) => readSignature(raw, fileId, index)) : [];
}
