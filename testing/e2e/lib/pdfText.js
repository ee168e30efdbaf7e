// What a PDF says, read by the PDFium engine the front end bundles (from web/'s
// packages), so a scenario checks a saved file without trusting the application.
// Lines come in reading order by position, not by the order of the page's content,
// since an edit may append its text at the end of the content. Links are read by MuPDF.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const PDFIUM = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  '..',
  'web',
  'node_modules',
  '@embedpdf',
  'pdfium',
  'dist',
);

let loaded = null;

async function engine() {
  loaded ??= (async () => {
    const { init } = await import(pathToFileURL(path.join(PDFIUM, 'index.js')).href);
    const wasm = readFileSync(path.join(PDFIUM, 'pdfium.wasm'));
    const pdfium = await init({
      wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength),
    });
    pdfium.PDFiumExt_Init();
    return pdfium;
  })();
  return loaded;
}

/** The visible characters of a text page with their boxes (left, right, bottom, top) and font sizes. */
function glyphs(pdfium, textPage) {
  const { malloc, free } = pdfium.pdfium.wasmExports;
  const box = malloc(32);
  const found = [];
  try {
    for (let index = 0; index < pdfium.FPDFText_CountChars(textPage); index += 1) {
      const character = String.fromCodePoint(pdfium.FPDFText_GetUnicode(textPage, index));
      if (
        /\s/.test(character) ||
        !pdfium.FPDFText_GetCharBox(textPage, index, box, box + 8, box + 16, box + 24)
      )
        continue;
      const [left, right, bottom, top] = pdfium.pdfium.HEAPF64.subarray(box / 8, box / 8 + 4);
      found.push({ character, left, right, bottom, top, size: pdfium.FPDFText_GetFontSize(textPage, index) });
    }
  } finally {
    free(box);
  }
  return found;
}

/** Glyphs grouped into lines top to bottom, each read left to right; a gap of a fifth of an em reads as a space. */
function readLines(found) {
  const lines = [];
  for (const glyph of [...found].sort((p, q) => q.top - p.top)) {
    const middle = (glyph.top + glyph.bottom) / 2;
    const line = lines.find((candidate) => middle <= candidate.top && middle >= candidate.bottom);
    if (line) line.glyphs.push(glyph);
    else lines.push({ top: glyph.top, bottom: glyph.bottom, glyphs: [glyph] });
  }
  return lines.map(({ glyphs: members }) => {
    members.sort((p, q) => p.left - q.left);
    let text = '';
    members.forEach((glyph, index) => {
      const previous = members[index - 1];
      if (previous && glyph.left - previous.right > Math.max(glyph.size, 1) * 0.2) text += ' ';
      text += glyph.character;
    });
    return text;
  });
}

/** The lines of each page in reading order; null when the engine cannot open the file. */
export async function pdfPageLines(bytes) {
  const pdfium = await engine();
  const { malloc, free } = pdfium.pdfium.wasmExports;
  const data = malloc(bytes.length);
  pdfium.pdfium.HEAPU8.set(bytes, data);
  const doc = pdfium.FPDF_LoadMemDocument(data, bytes.length, '');
  if (!doc) {
    free(data);
    return null;
  }
  try {
    const pages = [];
    for (let index = 0; index < pdfium.FPDF_GetPageCount(doc); index += 1) {
      const page = pdfium.FPDF_LoadPage(doc, index);
      const textPage = pdfium.FPDFText_LoadPage(page);
      pages.push(readLines(glyphs(pdfium, textPage)));
      pdfium.FPDFText_ClosePage(textPage);
      pdfium.FPDF_ClosePage(page);
    }
    return pages;
  } finally {
    pdfium.FPDF_CloseDocument(doc);
    free(data);
  }
}

/** Where the links of page `page` (from 1) of a PDF file lead, as MuPDF reads them. */
export function pageLinks(file, page) {
  const script = path.join(path.dirname(fileURLToPath(import.meta.url)), 'page-links.mupdf.js');
  return JSON.parse(execFileSync('mutool', ['run', script, file, String(page)], { encoding: 'utf8' }));
}
