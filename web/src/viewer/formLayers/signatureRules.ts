// Which signature fields count as signed, and what their boxes say.
import type { FormFieldRecord } from '../../forms';
import type { DocumentSignature } from '../../forms/backends/pdfium/readSignatures';
import { interfaceLocale, translate } from '../../i18n/translate';
import { parsePdfDate } from '../portfolio/embeddedFiles';

export interface SignatureFieldState {
  signed: boolean;
  title: string;
}

/** A PDF date as a local date and time in the interface's language; other texts as they stand. */
export function signingTime(raw: string, locale: string | undefined = interfaceLocale()): string {
  return parsePdfDate(raw)?.toLocaleString(locale) ?? raw;
}

/** A signature field whose signing is not known (yet). */
export function unknownFieldState(name: string): SignatureFieldState {
  return {
    signed: false,
    title: translate('viewer.formLayers.field', 'Signature field: {{name}}', { name }),
  };
}

/**
 * With as many signatures as signature fields, the first signatures sign the first
 * fields; otherwise any signature marks every field signed. Until the signatures are
 * read (`null`), no field is called signed or unsigned.
 */
export function signatureStates(
  fields: readonly FormFieldRecord[],
  signatures: readonly DocumentSignature[] | null,
): Map<string, SignatureFieldState> {
  const signatureFields = fields.filter((field) => field.type === 'signature');
  if (signatures === null)
    return new Map(signatureFields.map((field) => [field.name, unknownFieldState(field.name)]));
  const byPosition = signatures.length === signatureFields.length;
  const states = new Map<string, SignatureFieldState>();
  signatureFields.forEach((field, index) => {
    const signature = byPosition ? signatures[index] : signatures[0];
    if (!signature) {
      states.set(field.name, {
        signed: false,
        title: translate('viewer.formLayers.unsignedField', 'Unsigned signature field: {{name}}', {
          name: field.name,
        }),
      });
      return;
    }
    const signed = signature.reason
      ? translate('viewer.formLayers.signedReason', 'Signed: {{reason}}', { reason: signature.reason })
      : translate('viewer.formLayers.signed', 'Signed');
    states.set(field.name, {
      signed: true,
      title: signature.time ? `${signed} (${signingTime(signature.time)})` : signed,
    });
  });
  return states;
}
