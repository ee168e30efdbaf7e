// A small PDF from its object bodies (object n is the n-th body, the first the
// catalog), with a correct cross-reference table, as bytes.
export function pdfFromObjects(objects) {
  let body = '%PDF-1.7\n';
  const offsets = objects.map((object, index) => {
    const at = body.length;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

/** A one-page letter-size PDF drawing `content`, with Helvetica as /F1. */
export function helveticaPagePdf(content) {
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ]);
}

/**
 * A PDF of `count` letter-size pages, each naming its number in Helvetica; `chapters`
 * ({ title, page } with pages from 1) make its outline, in order.
 */
export function numberedPagesPdf(count, { chapters = [] } = {}) {
  const font = 3 + count * 2;
  const outline = font + 1;
  const objects = [
    chapters.length > 0
      ? `<< /Type /Catalog /Pages 2 0 R /Outlines ${outline} 0 R >>`
      : '<< /Type /Catalog /Pages 2 0 R >>',
  ];
  const kids = Array.from({ length: count }, (_, index) => `${3 + index * 2} 0 R`).join(' ');
  objects.push(`<< /Type /Pages /Kids [${kids}] /Count ${count} >>`);
  for (let index = 0; index < count; index += 1) {
    const content = `BT /F1 28 Tf 72 700 Td (Page ${index + 1} of the report) Tj ET`;
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents ${4 + index * 2} 0 R /Resources << /Font << /F1 ${font} 0 R >> >> >>`,
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    );
  }
  objects.push('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  if (chapters.length > 0) {
    const item = (index) => outline + 1 + index;
    objects.push(
      `<< /Type /Outlines /First ${item(0)} 0 R /Last ${item(chapters.length - 1)} 0 R /Count ${chapters.length} >>`,
    );
    chapters.forEach(({ title, page }, index) => {
      const links = [
        index > 0 ? `/Prev ${item(index - 1)} 0 R` : '',
        index < chapters.length - 1 ? `/Next ${item(index + 1)} 0 R` : '',
      ].join(' ');
      objects.push(
        `<< /Title (${title}) /Parent ${outline} 0 R ${links} /Dest [${1 + page * 2} 0 R /Fit] >>`,
      );
    });
  }
  return pdfFromObjects(objects);
}
