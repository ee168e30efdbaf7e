import { classicPdf } from '../../src/textEditor/testing/assemblePdf';

/** A one-page PDF whose form holds `count` signature fields, each with a signature dictionary. */
export function signedPdf(count: number): Uint8Array {
  const content = 'BT /F1 14 Tf 72 700 Td (Signed text) Tj ET';
  const sigs = Array.from({ length: count }, (_, i) => 6 + 2 * i);
  const objects = [
    `<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [${sigs.map((n) => `${n + 1} 0 R`).join(' ')}] /SigFlags 3 >> >>`,
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [${sigs.map((n) => `${n + 1} 0 R`).join(' ')}] /Resources << /Font << /F1 5 0 R >> >> >>`,
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    ...sigs.flatMap((n, i) => [
      '<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 0 0 0] /Contents <00> >>',
      `<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature${i + 1}) /V ${n} 0 R /Rect [0 0 0 0] /P 3 0 R >>`,
    ]),
  ];
  const numbered = objects.map((body, index) => ({ num: index + 1, body }));
  return new Uint8Array(Buffer.from(classicPdf(numbered), 'latin1'));
}
