// @vitest-environment node
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

import { init } from '@embedpdf/pdfium';
import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';

import type { PdfiumEngine } from '../engines';
import { placeImage } from './imagePlacement';
import { ImageToPdfError, pixelsToPdf, type ImagePixels } from './imageToPdf';

let engine: PdfiumEngine;
beforeAll(async () => {
  const wasm = readFileSync(new URL('../../node_modules/@embedpdf/pdfium/dist/pdfium.wasm', import.meta.url));
  engine = (await init({
    wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength) as ArrayBuffer,
  })) as unknown as PdfiumEngine;
  engine.PDFiumExt_Init();
});

/** Left half red, right half blue, so a swapped channel order shows. */
function halves(width: number, height: number): ImagePixels {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 4;
      data.set(x < width / 2 ? [255, 0, 0, 255] : [0, 0, 255, 255], at);
    }
  return { width, height, data };
}

async function readBack(bytes: Uint8Array) {
  const document = await PDFDocument.load(bytes);
  const [page] = document.getPages();
  const { width, height } = page!.getSize();
  const content = page!.node.Contents();
  const stream = document.context.lookup(
    content instanceof PDFRawStream ? content : page!.node.normalizedEntries().Contents!.get(0),
  ) as PDFRawStream;
  const raw = Buffer.from(stream.getContents());
  const text = (stream.dict.get(PDFName.of('Filter')) ? inflateSync(raw) : raw).toString('latin1');
  const xobjects = page!.node.Resources()!.lookup(PDFName.of('XObject')) as PDFDict;
  const image = document.context.lookup(xobjects.get(xobjects.keys()[0]!)) as PDFRawStream;
  const pixels = image.dict.get(PDFName.of('Filter'))
    ? inflateSync(Buffer.from(image.getContents()))
    : Buffer.from(image.getContents());
  const imageWidth = (image.dict.get(PDFName.of('Width')) as PDFNumber).asNumber();
  const rgbAt = (x: number) => [...pixels.subarray(x * 3, x * 3 + 3)];
  return {
    pages: document.getPageCount(),
    width,
    height,
    text,
    corners: [rgbAt(0), rgbAt(imageWidth - 1)],
  };
}

describe('image to PDF with PDFium', () => {
  it.each([
    ['keep: the page is the image, the image fills it', 40, 20, 'keep', false, [40, 20]],
    ['A4 turned for a wide image, fitted and centred', 40, 20, 'A4', false, [841.89, 595.276]],
    ['letter, stretched over the page', 20, 40, 'letter', true, [612, 792]],
  ] as const)('%s', async (_name, width, height, format, stretch, size) => {
    const placement = placeImage(width, height, format, stretch);
    const out = await readBack(pixelsToPdf(engine, halves(width, height), placement));
    expect(out.pages).toBe(1);
    expect(out.width).toBeCloseTo(size[0], 2);
    expect(out.height).toBeCloseTo(size[1], 2);
    expect(out.corners).toEqual([
      [255, 0, 0],
      [0, 0, 255],
    ]);
    const matrix = /([-\d.]+) 0 0 ([-\d.]+) ([-\d.]+) ([-\d.]+) cm\s*\/\S+ Do/.exec(out.text);
    expect(matrix).not.toBeNull();
    const { x, y, width: w, height: h } = placement.image;
    [w, h, x, y].forEach((value, index) => expect(Number(matrix![index + 1])).toBeCloseTo(value, 1));
  });

  it('refuses an image without pixels with the conversion failure text', () => {
    expect(() =>
      pixelsToPdf(
        engine,
        { width: 0, height: 0, data: new Uint8ClampedArray() },
        placeImage(0, 0, 'keep', false),
      ),
    ).toThrow(new ImageToPdfError('the image has no pixels'));
    expect(new ImageToPdfError('x').message).toBe('Failed to convert image to PDF: x');
  });
});
