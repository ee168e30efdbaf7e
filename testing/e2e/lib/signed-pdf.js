// A PDF really signed over its whole first revision: a detached CMS signature made with
// openssl and a throwaway self-signed key, so poppler's pdfsig can say whether a file
// saved from it still matches what was signed.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { pdfFromObjects } from './small-pdf.js';

const DIGITS = 8192;
const RANGE = '[0 0000000000 0000000000 0000000000]';

/** A one-page PDF with `content` as its page and a signature field signed with openssl. */
export function signedPdf(content) {
  const unsigned = pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /SigFlags 3 >> >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [6 0 R] ' +
      '/Resources << /Font << /F1 7 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    `<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange ${RANGE} /Contents <${'0'.repeat(DIGITS)}> >>`,
    '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /V 5 0 R /Rect [0 0 0 0] /P 3 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ]).toString('latin1');
  const contentsAt = unsigned.indexOf('/Contents <') + '/Contents '.length;
  const after = contentsAt + DIGITS + 2;
  const pad = (value) => String(value).padStart(10, '0');
  const ranged = unsigned.replace(
    RANGE,
    `[0 ${pad(contentsAt)} ${pad(after)} ${pad(unsigned.length - after)}]`,
  );
  const dir = mkdtempSync(path.join(tmpdir(), 'vq-sign-'));
  try {
    writeFileSync(
      path.join(dir, 'data'),
      Buffer.from(ranged.slice(0, contentsAt) + ranged.slice(after), 'latin1'),
    );
    const files = (...names) => names.map((name) => path.join(dir, name));
    const [key, cert, data, signature] = files('key.pem', 'cert.pem', 'data', 'sig.der');
    execFileSync(
      'openssl',
      [
        ...['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=Journey signer'],
        ...['-keyout', key, '-out', cert],
      ],
      { stdio: 'ignore' },
    );
    execFileSync('openssl', [
      ...['cms', '-sign', '-binary', '-outform', 'DER', '-md', 'sha256'],
      ...['-in', data, '-signer', cert, '-inkey', key, '-out', signature],
    ]);
    const hex = readFileSync(signature).toString('hex').padEnd(DIGITS, '0');
    return Buffer.from(ranged.slice(0, contentsAt + 1) + hex + ranged.slice(after - 1), 'latin1');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
