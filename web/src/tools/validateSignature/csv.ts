// The validation results as CSV for spreadsheets. Every text comes from PDFs and
// certificates anyone can make, so a cell that a spreadsheet would read as a
// formula is kept as text.
import type { FileValidation, SignatureInfo } from './signatureResults';

export const CSV_COLUMNS = [
  'fileName',
  'signatureIndex',
  'valid',
  'chainValid',
  'trustValid',
  'notExpired',
  'revocationChecked',
  'revocationStatus',
  'signerName',
  'signatureDate',
  'reason',
  'location',
  'issuerDN',
  'subjectDN',
  'serialNumber',
  'validFrom',
  'validUntil',
  'signatureAlgorithm',
  'keySize',
  'version',
  'keyUsages',
  'selfSigned',
  'errorMessage',
] as const;

type Cell = string | number | boolean | null | undefined;

const FORMULA_START = /^[=+\-@\t\r]/;

export function csvCell(value: Cell): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  if (typeof value === 'number') return String(value);
  let text = value.replace(/\r\n|\r|\n/g, ' ');
  if (FORMULA_START.test(value)) text = `'${text}`;
  if (/[",;]/.test(text)) return `"${text.replace(/"/g, '""')}"`;
  return text;
}

function signatureRow(file: FileValidation, signature: SignatureInfo, index: number): Cell[] {
  return [
    file.fileName,
    index + 1,
    signature.valid,
    signature.chainValid,
    signature.trustValid,
    signature.notExpired,
    signature.revocationChecked,
    signature.revocationStatus,
    signature.signerName,
    signature.signatureDate,
    signature.reason,
    signature.location,
    signature.issuerDN,
    signature.subjectDN,
    signature.serialNumber,
    signature.validFrom,
    signature.validUntil,
    signature.signatureAlgorithm,
    signature.keySize,
    signature.version,
    signature.keyUsages.join('; '),
    signature.selfSigned,
    signature.errorMessage ?? file.error,
  ];
}

export function validationCsv(results: readonly FileValidation[]): string {
  const rows: Cell[][] = [[...CSV_COLUMNS]];
  for (const file of results) {
    if (file.signatures.length === 0) {
      const row: Cell[] = new Array<Cell>(CSV_COLUMNS.length).fill('');
      row[0] = file.fileName;
      row[CSV_COLUMNS.length - 1] = file.error;
      rows.push(row);
    } else file.signatures.forEach((signature, index) => rows.push(signatureRow(file, signature, index)));
  }
  return rows.map((row) => row.map(csvCell).join(',') + '\r\n').join('');
}
