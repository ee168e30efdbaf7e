import { PDFDocument, rgb, StandardFonts } from 'pdf-lib';

/** Test fixtures for the image, shape and stacking commands: small pages built in the test. */

/**
 * A baseline greyscale JPEG of `blocks` 8×8 blocks side by side, every block flat
 * grey: the smallest file a decoder takes, with an optional EXIF orientation.
 */
const hex = (text: string) => (text.replace(/\s+/g, '').match(/../g) ?? []).map((byte) => parseInt(byte, 16));

export function tinyJpeg(blocks = 1, orientation: number | null = null): Uint8Array {
  const width = 8 * blocks;
  const table = (kind: string) => hex(`ffc4 0014 ${kind} 01 ${'00'.repeat(15)} 00`);
  // One DC code "0" (no change) and one AC code "0" (end of block) per block, padded with ones.
  const bits = '00'.repeat(blocks).padEnd(Math.ceil((2 * blocks) / 8) * 8, '1');
  const scan = bits.match(/.{8}/g)!.map((byte) => parseInt(byte, 2));
  const side = (value: number) => value.toString(16).padStart(4, '0');
  const exif =
    orientation === null
      ? []
      : hex(
          `ffe1 0022 457869660000 4d4d002a00000008 0001 0112 0003 00000001 00${side(orientation).slice(2)}0000 00000000`,
        );
  return new Uint8Array([
    ...hex('ffd8'),
    ...exif,
    ...hex(`ffdb 0043 00 ${'01'.repeat(64)}`),
    ...hex(`ffc0 000b 08 0008 ${side(width)} 01 01 11 00`),
    ...table('00'),
    ...table('10'),
    ...hex('ffda 0008 01 01 00 00 3f 00'),
    ...scan,
    ...hex('ffd9'),
  ]);
}

/**
 * One page: "Hello world" over a JPEG image, a filled box and a rule on the page,
 * then a form object holding a second image and a second box.
 */
export async function objectsPdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([612, 792]);
  const jpeg = await doc.embedJpg(tinyJpeg(2));
  page.drawImage(jpeg, { x: 72, y: 600, width: 160, height: 80 });
  page.drawRectangle({ x: 300, y: 600, width: 100, height: 50, color: rgb(0.9, 0.2, 0.2) });
  page.drawLine({ start: { x: 72, y: 560 }, end: { x: 400, y: 560 }, thickness: 1, color: rgb(0, 0, 0) });
  page.drawText('Hello world', { x: 80, y: 620, size: 14, font });
  const source = await PDFDocument.create();
  const inner = source.addPage([300, 200]);
  inner.drawImage(await source.embedJpg(tinyJpeg(1)), { x: 10, y: 10, width: 40, height: 40 });
  inner.drawRectangle({ x: 100, y: 10, width: 60, height: 30, color: rgb(0.2, 0.2, 0.9) });
  const [embedded] = await doc.embedPdf(source);
  if (embedded) page.drawPage(embedded, { x: 72, y: 300 });
  return doc.save({ useObjectStreams: false });
}
