// Whether a PDF has an interactive form, answered without parsing it when its bytes
// say so, and cached per buffer so the viewer and the Form Editor ask only once.
import { PDFName } from 'pdf-lib';

import { runPdfiumTask } from '../../../engines/pdfium';
import { nextTask } from '../../../lib/inSteps';
import { closePdfiumDocument, openPdfiumDocument } from '../../../engines/pdfium';
import { catalogHasAcroForm } from './catalogProbe';
import { loadWithPdfLib } from './pdfLibDetails';

const NAME = [0x2f, 0x41, 0x63, 0x72, 0x6f, 0x46, 0x6f, 0x72, 0x6d]; // "/AcroForm"
const DELIMITERS = new Set([0, 9, 10, 12, 13, 32, 40, 41, 60, 62, 91, 93, 123, 125, 47, 37]);
export const PDFIUM_FALLBACK_LIMIT = 104_857_600;

const F_AT = NAME.indexOf(0x46); // "F", rare in page content: the scan jumps between them

/**
 * "/AcroForm" as a whole name: followed by a delimiter, or by the end of the data when
 * `complete` (a piece of a file ends before the byte that would tell).
 */
export function bytesMentionAcroForm(bytes: Uint8Array, complete = true): boolean {
  let at = bytes.indexOf(0x46, F_AT);
  while (at >= 0) {
    const start = at - F_AT;
    const after = start + NAME.length;
    if (after > bytes.length) return false;
    let matched = true;
    for (let index = 0; index < NAME.length; index += 1) {
      if (bytes[start + index] !== NAME[index]) {
        matched = false;
        break;
      }
    }
    if (matched && (after === bytes.length ? complete : DELIMITERS.has(bytes[after]!))) return true;
    at = bytes.indexOf(0x46, at + 1);
  }
  return false;
}

/** Bytes searched per piece: a few milliseconds on a quiet machine. */
export const SEARCH_PIECE_BYTES = 262_144;
/** How long the search holds the window before it lets it answer. */
const SEARCH_BUDGET_MS = 10;

/**
 * The same search over a large file a piece at a time, so the window answers in between:
 * at once it held the window for over half a second in a file of a hundred megabytes
 * with a million entries, and steps of a fixed 4 MiB still took up to half a second each
 * on a busy machine (every "/Fit" of such an outline is a candidate). Pieces overlap by
 * the name's length, so a name across a boundary is found in the piece it starts in.
 */
export async function mentionsAcroFormInSteps(
  bytes: Uint8Array,
  now: () => number = () => performance.now(),
): Promise<boolean> {
  let since = now();
  for (let at = 0; at < bytes.length; at += SEARCH_PIECE_BYTES) {
    if (now() - since >= SEARCH_BUDGET_MS) {
      await nextTask();
      since = now();
    }
    const end = Math.min(bytes.length, at + SEARCH_PIECE_BYTES + NAME.length);
    if (bytesMentionAcroForm(bytes.subarray(at, end), end === bytes.length)) return true;
  }
  return false;
}

async function catalogNamesAcroForm(bytes: Uint8Array): Promise<boolean | null> {
  // Most files' catalogs are found through their cross-reference tables or streams: that
  // spares a parse of every object, which for a large form costs more than reading it.
  const fromCatalog = catalogHasAcroForm(bytes);
  if (fromCatalog !== null) return fromCatalog;
  try {
    const document = await loadWithPdfLib(bytes);
    return document.catalog.has(PDFName.of('AcroForm'));
  } catch {
    return null;
  }
}

function pdfiumFormType(bytes: Uint8Array): Promise<boolean> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      return engine.FPDF_GetFormType(document.handle) !== 0;
    } finally {
      closePdfiumDocument(document);
    }
  }).catch(() => true);
}

async function check(bytes: Uint8Array): Promise<boolean> {
  if (await mentionsAcroFormInSteps(bytes)) return true;
  const fromCatalog = await catalogNamesAcroForm(bytes);
  if (fromCatalog !== null) return fromCatalog;
  if (bytes.byteLength >= PDFIUM_FALLBACK_LIMIT) return false;
  return pdfiumFormType(bytes);
}

const cache = new WeakMap<ArrayBufferLike, Map<string, Promise<boolean>>>();

/** The form check, cached per underlying buffer, offset and length. */
export function hasAcroForm(bytes: Uint8Array): Promise<boolean> {
  let byRange = cache.get(bytes.buffer);
  if (!byRange) {
    byRange = new Map();
    cache.set(bytes.buffer, byRange);
  }
  const key = `${bytes.byteOffset}:${bytes.byteLength}`;
  let answer = byRange.get(key);
  if (!answer) {
    answer = check(bytes);
    byRange.set(key, answer);
  }
  return answer;
}
