import { translate } from '../../i18n/translate';
import type { EditorDocument } from '../model/editorDocument';

export interface SaveRisks {
  signatures: number;
  xfa: boolean;
  encrypted: boolean;
  dropped: string[];
}

const XFA_FORM_TYPES = new Set([2, 3]);

export function gatherSaveRisks(document: EditorDocument, dropped: readonly string[]): SaveRisks {
  let formType = 0;
  try {
    formType = document.engine.FPDF_GetFormType(document.handle);
  } catch {
    formType = 0;
  }
  return {
    signatures: document.signatureCount(),
    xfa: XFA_FORM_TYPES.has(formType),
    encrypted: document.encrypted(),
    dropped: [...dropped],
  };
}

export function hasRisk(risks: SaveRisks): boolean {
  return risks.signatures > 0 || risks.xfa || risks.encrypted || risks.dropped.length > 0;
}

/** Equal for the same set of risks, so a confirmed set is not asked about again. */
export function riskKey(risks: SaveRisks): string {
  return JSON.stringify([risks.signatures > 0, risks.xfa, risks.encrypted, [...risks.dropped].sort()]);
}

const MAX_LISTED = 12;

/** One line per risk, as the save-risk dialog lists them. */
export function riskLines(risks: SaveRisks): string[] {
  const lines: string[] = [];
  if (risks.signatures > 0) {
    const lead =
      risks.signatures === 1
        ? translate('pdfTextEditor.risks.signature', 'This document carries a digital signature')
        : translate('pdfTextEditor.risks.signatures', 'This document carries {{count}} digital signatures', {
            count: risks.signatures,
          });
    lines.push(
      lead +
        translate(
          'pdfTextEditor.risks.signatureTail',
          '. Your changes are appended as a new revision, so the signed version stays verifiable, but the document will report as modified since it was signed.',
        ),
    );
  }
  if (risks.xfa) lines.push(translate('pdfTextEditor.risks.xfa', 'Interactive XFA form data may be lost.'));
  if (risks.encrypted)
    lines.push(
      translate(
        'pdfTextEditor.risks.encrypted',
        'This PDF is encrypted; the saved copy will NOT be encrypted (password and access restrictions are removed).',
      ),
    );
  if (risks.dropped.length > 0) {
    const listed = risks.dropped.slice(0, MAX_LISTED).join(' ');
    const more = risks.dropped.length - MAX_LISTED;
    lines.push(
      translate(
        'pdfTextEditor.risks.dropped',
        'Some characters could not be embedded in any available font and were dropped: ',
      ) +
        listed +
        (more > 0 ? translate('pdfTextEditor.risks.more', ' (+{{count}} more)', { count: more }) : ''),
    );
  }
  return lines;
}
