import { concatBytes } from '../../lib/concatBytes';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { classicPdf, streamPdf, type RawObject } from './assemblePdf';
import { nodeBits } from './qpdf';

// Files carrying a real detached CMS signature over their whole first revision, made
// with openssl and a throwaway self-signed key, so poppler can say whether a saved
// file still matches what was signed (Node tests only).

/** Room for the DER signature, in hex digits. */
const CONTENTS_DIGITS = 8192;
const PLACEHOLDER_RANGE = '[0 0000000000 0000000000 0000000000]';

/** The signature dictionary to put in a file before signing it. */
export const SIGNATURE_PLACEHOLDER = `<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange ${PLACEHOLDER_RANGE} /Contents <${'0'.repeat(CONTENTS_DIGITS)}> >>`;

/**
 * Signs a file holding SIGNATURE_PLACEHOLDER once, uncompressed: fills its byte range
 * and contents. Null when openssl is not installed or fails.
 */
export async function signPlaceholder(bytes: Uint8Array): Promise<Uint8Array | null> {
  const text = bytesToLatin1(bytes);
  const rangeAt = text.indexOf(PLACEHOLDER_RANGE);
  const contentsAt = text.indexOf('/Contents <', rangeAt) + '/Contents '.length;
  if (rangeAt < 0 || contentsAt < rangeAt) throw new Error('no signature placeholder in the file');
  const afterContents = contentsAt + CONTENTS_DIGITS + 2;
  const pad = (value: number) => String(value).padStart(10, '0');
  const range = `[0 ${pad(contentsAt)} ${pad(afterContents)} ${pad(bytes.length - afterContents)}]`;
  const ranged = concatBytes([
    bytes.subarray(0, rangeAt),
    latin1ToBytes(range),
    bytes.subarray(rangeAt + range.length),
  ]);
  const signedData = concatBytes([ranged.subarray(0, contentsAt), ranged.subarray(afterContents)]);

  const node = await nodeBits();
  const dir = node.mkdtempSync(`${node.tmpdir()}/vq-sign-`);
  try {
    const run = (args: string[]) => node.spawnSync('openssl', args, { encoding: 'utf8' });
    const made = run([
      'req',
      '-x509',
      '-newkey',
      'rsa:2048',
      '-nodes',
      '-days',
      '2',
      '-subj',
      '/CN=Vasten Quire test signer',
      '-keyout',
      `${dir}/key.pem`,
      '-out',
      `${dir}/cert.pem`,
    ]);
    if (made.error || made.status !== 0) return null;
    node.writeFileSync(`${dir}/data.bin`, signedData);
    const signed = run([
      'cms',
      '-sign',
      '-binary',
      '-outform',
      'DER',
      '-md',
      'sha256',
      '-in',
      `${dir}/data.bin`,
      '-signer',
      `${dir}/cert.pem`,
      '-inkey',
      `${dir}/key.pem`,
      '-out',
      `${dir}/sig.der`,
    ]);
    if (signed.error || signed.status !== 0) return null;
    const hex = Array.from(node.readFileSync(`${dir}/sig.der`), (b) => b.toString(16).padStart(2, '0')).join(
      '',
    );
    if (hex.length > CONTENTS_DIGITS) throw new Error('the signature does not fit its placeholder');
    return concatBytes([
      ranged.subarray(0, contentsAt + 1),
      latin1ToBytes(hex.padEnd(CONTENTS_DIGITS, '0')),
      ranged.subarray(afterContents - 1),
    ]);
  } finally {
    node.rmSync(dir, { recursive: true, force: true });
  }
}

/** Objects 1–6 of a one-page file whose signature field 6 holds the placeholder as object 5. */
export function signedObjects(pageContent: RawObject): RawObject[] {
  return [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /SigFlags 3 >> >>' },
    { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
    {
      num: 3,
      body: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents ${pageContent.num} 0 R /Annots [6 0 R] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>`,
    },
    pageContent,
    { num: 5, body: SIGNATURE_PLACEHOLDER },
    {
      num: 6,
      body: '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig1) /V 5 0 R /Rect [0 0 0 0] /P 3 0 R >>',
    },
  ];
}

/**
 * A really signed file, in a classic table (with `trailerExtra`) or a cross-reference
 * stream; null without openssl.
 */
export function signedPdf(
  objects: RawObject[],
  form: 'classic' | 'stream',
  trailerExtra = '',
): Promise<Uint8Array | null> {
  const unsigned =
    form === 'classic'
      ? latin1ToBytes(classicPdf(objects, trailerExtra))
      : streamPdf(objects, { compressed: [2] });
  return signPlaceholder(unsigned);
}

/** What poppler's pdfsig says of each signature; null when pdfsig is not installed. */
export async function pdfsigReport(bytes: Uint8Array): Promise<string | null> {
  const node = await nodeBits();
  const dir = node.mkdtempSync(`${node.tmpdir()}/vq-pdfsig-`);
  try {
    node.writeFileSync(`${dir}/in.pdf`, bytes);
    const result = node.spawnSync('pdfsig', [`${dir}/in.pdf`], { encoding: 'utf8' });
    return result.error ? null : `${result.stdout}${result.stderr}`;
  } finally {
    node.rmSync(dir, { recursive: true, force: true });
  }
}
