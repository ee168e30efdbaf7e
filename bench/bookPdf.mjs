// A long book-like PDF for the benchmarks, made in the run.
import { pdfFromObjects } from "../testing/e2e/lib/small-pdf.js";

/**
 * `pages` letter pages of Helvetica text, `lines` lines each; `picture(index)` gives a page its own image
 * (raw RGB bytes of `PICTURE_SIDE` squared), drawn above the text.
 */
export const PICTURE_SIDE = 256;
export function bookPdf(pages, lines, picture) {
  const objects = ["<< /Type /Catalog /Pages 2 0 R >>", null];
  const font = objects.push(
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  );
  const kids = [];
  for (let index = 0; index < pages; index += 1) {
    const rows = [];
    for (let line = 0; line < lines; line += 1)
      rows.push(
        `BT /F1 9 Tf 50 ${760 - line * 11} Td (Page ${index + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.) Tj ET`,
      );
    let resources = `/Font << /F1 ${font} 0 R >>`;
    const bytes = picture?.(index);
    if (bytes) {
      const image = objects.push(
        `<< /Type /XObject /Subtype /Image /Width ${PICTURE_SIDE} /Height ${PICTURE_SIDE} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length ${bytes.length} >>\nstream\n${bytes.toString("latin1")}\nendstream`,
      );
      resources += ` /XObject << /Im1 ${image} 0 R >>`;
      rows.push(`q 200 0 0 200 350 40 cm /Im1 Do Q`);
    }
    const content = rows.join("\n");
    const contents = objects.push(
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    );
    kids.push(
      `${objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents ${contents} 0 R /Resources << ${resources} >> >>`)} 0 R`,
    );
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${pages} >>`;
  return pdfFromObjects(objects);
}

