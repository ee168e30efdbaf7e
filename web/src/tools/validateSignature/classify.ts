// How a signature and a file are judged. A revoked signature is invalid, and one
// that does not cover the whole document is labelled as modified: the verdict
// never calls a revoked or altered signature valid.
import type { FileValidation, SignatureInfo } from './signatureResults';

export type Verdict = 'valid' | 'warning' | 'invalid';
export type FileStatus = Verdict | 'noSignatures';

export type LabelId = 'valid' | 'unverified' | 'modified' | 'invalid';

export interface Classification {
  verdict: Verdict;
  label: LabelId;
  problems: string[];
  notes: string[];
}

/** The labels in English, as the JSON report writes them. */
export const LABEL_ENGLISH: Record<LabelId, { long: string; short: string }> = {
  valid: { long: 'Valid', short: 'Valid' },
  unverified: { long: 'Valid, signer not verified', short: 'Unverified' },
  modified: { long: 'Modified after signing', short: 'Modified' },
  invalid: { long: 'Invalid', short: 'Invalid' },
};

const NOT_COVERING = 'Document modified after signing - content was added outside the signed area';

export function classifySignature(signature: SignatureInfo): Classification {
  if (signature.errorMessage) {
    return {
      verdict: 'invalid',
      label: 'invalid',
      problems: [signature.errorMessage],
      notes: [],
    };
  }
  const problems: string[] = [];
  const notes: string[] = [];
  if (!signature.valid) problems.push('Signature cryptographic check failed');
  if (signature.selfSigned && !signature.trustValid)
    problems.push('Self-signed - signer identity not verified');
  else {
    if (!signature.chainValid) problems.push('Certificate chain invalid');
    if (!signature.trustValid) problems.push('Certificate not trusted');
  }
  if (!signature.notExpired) problems.push('Certificate expired');
  const revoked = signature.revocationStatus === 'revoked';
  if (revoked) problems.push('Certificate revoked');
  else if (signature.revocationStatus === 'soft-fail') problems.push('Certificate revocation status unknown');
  else if (signature.revocationStatus === 'not-checked') notes.push('Revocation was not checked');
  if (!signature.coversEntireDocument) problems.push(NOT_COVERING);

  if (!signature.valid || revoked) {
    return {
      verdict: 'invalid',
      label: 'invalid',
      problems,
      notes,
    };
  }
  if (problems.length === 0) {
    return {
      verdict: 'valid',
      label: 'valid',
      problems,
      notes,
    };
  }
  if (!signature.coversEntireDocument) {
    return {
      verdict: 'warning',
      label: 'modified',
      problems,
      notes,
    };
  }
  return {
    verdict: 'warning',
    label: 'unverified',
    problems,
    notes,
  };
}

export function fileStatus(file: FileValidation): FileStatus {
  const verdicts = file.signatures.map((signature) => classifySignature(signature).verdict);
  if (file.error || verdicts.includes('invalid')) return 'invalid';
  if (verdicts.includes('warning')) return 'warning';
  if (verdicts.length === 0) return 'noSignatures';
  return 'valid';
}

export const FILE_STATUS_ENGLISH: Record<FileStatus, string> = {
  valid: 'Valid',
  warning: 'Needs review',
  invalid: 'Invalid',
  noSignatures: 'No signatures',
};

export interface ValidationSummary {
  files: number;
  signatures: number;
  valid: number;
  warning: number;
  invalid: number;
}

export function summarise(results: readonly FileValidation[]): ValidationSummary {
  const summary: ValidationSummary = {
    files: results.length,
    signatures: 0,
    valid: 0,
    warning: 0,
    invalid: 0,
  };
  for (const file of results) {
    for (const signature of file.signatures) {
      summary.signatures += 1;
      summary[classifySignature(signature).verdict] += 1;
    }
  }
  return summary;
}

/** The closing text: every file failed without signatures, some failed, or none. */
export function endMessage(results: readonly FileValidation[]): 'allFailed' | 'someFailed' | null {
  const failed = results.filter((file) => file.error);
  if (
    results.length > 0 &&
    failed.length === results.length &&
    results.every((file) => file.signatures.length === 0)
  )
    return 'allFailed';
  if (failed.length > 0) return 'someFailed';
  return null;
}
