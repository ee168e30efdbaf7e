// The printable report, built in the browser: a section per file and signature,
// a page number on every page. Signer names come in any script, so the text is
// set in the Noto Sans face the front end serves rather than a standard font.
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, rgb, StandardFonts, type PDFFont, type PDFPage } from 'pdf-lib';

import { classifySignature, fileStatus } from './classify';
import type { FileValidation } from './signatureResults';
import type { ReportTexts } from './statusTexts';

const PAGE: [number, number] = [595.28, 841.89];
const MARGIN = 50;
const SIZE = 10;
const LINE = 14;

export async function fetchReportFont(): Promise<Uint8Array | null> {
  try {
    const base = (import.meta.env?.BASE_URL ?? '/').replace(/\/$/, '');
    const response = await fetch(`${base}/fonts/NotoSans-Regular.ttf`);
    return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
  } catch {
    return null;
  }
}

class Writer {
  page: PDFPage;
  y = 0;

  constructor(
    private readonly document: PDFDocument,
    private readonly font: PDFFont,
    private readonly clean: (text: string) => string,
  ) {
    this.page = this.newPage();
  }

  private newPage(): PDFPage {
    this.page = this.document.addPage(PAGE);
    this.y = PAGE[1] - MARGIN;
    return this.page;
  }

  /** Splits a text into lines that fit the width. */
  private wrap(text: string, size: number, width: number): string[] {
    const lines: string[] = [];
    let current = '';
    for (const word of text.split(/\s+/)) {
      const next = current ? `${current} ${word}` : word;
      if (current && this.font.widthOfTextAtSize(next, size) > width) {
        lines.push(current);
        current = word;
      } else current = next;
    }
    if (current) lines.push(current);
    return lines.length > 0 ? lines : [''];
  }

  line(text: string, options: { size?: number; indent?: number; colour?: [number, number, number] } = {}) {
    const size = options.size ?? SIZE;
    const indent = options.indent ?? 0;
    for (const part of this.wrap(this.clean(text), size, PAGE[0] - 2 * MARGIN - indent)) {
      if (this.y < MARGIN + 30) this.newPage();
      this.page.drawText(part, {
        x: MARGIN + indent,
        y: this.y,
        size,
        font: this.font,
        color: rgb(...(options.colour ?? [0.1, 0.1, 0.1])),
      });
      this.y -= Math.max(LINE, size * 1.4);
    }
  }

  gap(height = LINE / 2) {
    this.y -= height;
  }
}

const VERDICT_COLOUR = {
  valid: [0.1, 0.5, 0.2],
  warning: [0.75, 0.45, 0],
  invalid: [0.75, 0.1, 0.1],
} as const;

export async function validationReportPdf(
  results: readonly FileValidation[],
  fontBytes: Uint8Array | null,
  texts: ReportTexts,
  generatedAt: Date,
): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  document.registerFontkit(fontkit);
  const font = fontBytes
    ? await document.embedFont(fontBytes, { subset: true })
    : await document.embedFont(StandardFonts.Helvetica);
  document.setTitle('Signature Validation Report');
  // Without the served face only the standard font's own characters can be written.
  const clean = fontBytes
    ? (text: string) => text
    : (text: string) => text.replace(/[^\x20-\x7e\xa0-\xff]/g, '?');
  const writer = new Writer(document, font, clean);
  writer.line(texts.title, { size: 18 });
  writer.line(generatedAt.toISOString(), { colour: [0.4, 0.4, 0.4] });
  writer.gap(LINE);

  for (const file of results) {
    writer.line(file.fileName, { size: 13 });
    writer.line(`${texts.status}: ${texts.fileStatus[fileStatus(file)]}`);
    if (file.error) writer.line(file.error, { colour: [0.75, 0.1, 0.1] });
    file.signatures.forEach((signature, index) => {
      const judged = classifySignature(signature);
      writer.gap();
      writer.line(`${texts.signature} ${index + 1}: ${texts.labels[judged.label].long}`, {
        size: 11,
        indent: 12,
        colour: [...VERDICT_COLOUR[judged.verdict]],
      });
      const rows: Array<[string, string]> = [
        ['Signer', signature.signerName],
        ['Date', signature.signatureDate],
        ['Reason', signature.reason],
        ['Location', signature.location],
        ['Issuer', signature.issuerDN],
        ['Subject', signature.subjectDN],
        ['Valid from', signature.validFrom],
        ['Valid until', signature.validUntil],
        ['Algorithm', signature.signatureAlgorithm],
      ];
      for (const [label, value] of rows) if (value) writer.line(`${label}: ${value}`, { indent: 24 });
      for (const problem of judged.problems)
        writer.line(`• ${problem}`, { indent: 24, colour: [0.6, 0.2, 0.1] });
      for (const note of judged.notes) writer.line(`• ${note}`, { indent: 24, colour: [0.4, 0.4, 0.4] });
    });
    writer.gap(LINE);
  }

  const pages = document.getPages();
  const footer = texts.footer;
  pages.forEach((page, index) => {
    const number = `${index + 1} / ${pages.length}`;
    page.drawText(footer, { x: MARGIN, y: 25, size: 8, font, color: rgb(0.4, 0.4, 0.4) });
    page.drawText(number, {
      x: PAGE[0] - MARGIN - font.widthOfTextAtSize(number, 8),
      y: 25,
      size: 8,
      font,
      color: rgb(0.4, 0.4, 0.4),
    });
  });
  return document.save();
}
