// The shown texts of verdicts and file states, in the reader's language.
import type { TFunction } from 'i18next';

import type { FileStatus, LabelId } from './classify';

export function labelTexts(t: TFunction): Record<LabelId, { long: string; short: string }> {
  return {
    valid: {
      long: t('validateSignature.status.valid', 'Valid'),
      short: t('validateSignature.status.validShort', 'Valid'),
    },
    unverified: {
      long: t('validateSignature.status.unverified', 'Valid, signer not verified'),
      short: t('validateSignature.status.unverifiedShort', 'Unverified'),
    },
    modified: {
      long: t('validateSignature.status.modified', 'Modified after signing'),
      short: t('validateSignature.status.modifiedShort', 'Modified'),
    },
    invalid: {
      long: t('validateSignature.status.invalid', 'Invalid'),
      short: t('validateSignature.status.invalidShort', 'Invalid'),
    },
  };
}

export function fileStatusTexts(t: TFunction): Record<FileStatus, string> {
  return {
    valid: t('validateSignature.file.valid', 'Valid'),
    warning: t('validateSignature.file.warning', 'Needs review'),
    invalid: t('validateSignature.file.invalid', 'Invalid'),
    noSignatures: t('validateSignature.file.none', 'No signatures'),
  };
}

export interface ReportTexts {
  title: string;
  status: string;
  signature: string;
  footer: string;
  labels: Record<LabelId, { long: string; short: string }>;
  fileStatus: Record<FileStatus, string>;
}

export function reportTexts(t: TFunction): ReportTexts {
  return {
    title: t('validateSignature.report.title', 'Signature Validation Report'),
    status: t('validateSignature.report.status', 'Status'),
    signature: t('validateSignature.report.signature', 'Signature'),
    footer: t('validateSignature.report.footer', 'Validated via Vasten Quire'),
    labels: labelTexts(t),
    fileStatus: fileStatusTexts(t),
  };
}
