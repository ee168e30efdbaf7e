import type { PdfiumEngine } from './pdfiumEngine';

/**
 * The engine's reads the model makes once per character or object. The module's own
 * wrappers convert arguments and look the export up on every call, which costs more
 * than the read itself when a page has thousands of characters; these call the
 * exports straight. Only functions whose arguments are all numbers belong here.
 */
const NUMBER_RESULTS = [
  'FPDF_GetPageCount',
  'FPDF_LoadPage',
  'FPDF_GetPageWidthF',
  'FPDF_GetPageHeightF',
  'FPDFPage_GetRotation',
  'FPDFPage_GetAnnotCount',
  'FPDFText_LoadPage',
  'FPDFText_ClosePage',
  'FPDFText_CountChars',
  'FPDFText_GetUnicode',
  'FPDFText_IsGenerated',
  'FPDFText_GetTextObject',
  'FPDFPage_CountObjects',
  'FPDFPage_GetObject',
  'FPDFPageObj_GetType',
  'FPDFPageObj_CountMarks',
  'FPDFFormObj_CountObjects',
  'FPDFFormObj_GetObject',
  'FPDFTextObj_GetFont',
  'FPDFTextObj_GetTextRenderMode',
  'FPDFPath_CountSegments',
  'FPDFPath_GetPathSegment',
  'FPDFPathSegment_GetType',
] as const;

const BOOLEAN_RESULTS = [
  'FPDF_GetPageBoundingBox',
  'FPDFText_GetLooseCharBox',
  'FPDFText_GetCharOrigin',
  'FPDFPageObj_GetBounds',
  'FPDFPageObj_GetMatrix',
  'FPDFPageObj_GetFillColor',
  'FPDFPageObj_GetStrokeColor',
  'FPDFPageObj_GetStrokeWidth',
  'FPDFTextObj_GetFontSize',
  'FPDFPath_GetDrawMode',
  'FPDFPathSegment_GetPoint',
  'FPDFPathSegment_GetClose',
] as const;

export type DirectCalls = Pick<
  PdfiumEngine,
  (typeof NUMBER_RESULTS)[number] | (typeof BOOLEAN_RESULTS)[number]
>;

type Export = (...args: number[]) => number;

/**
 * A boolean view of an export, passing exactly as many arguments as it takes: a call
 * with more arguments than the export declares leaves the engine's fast call path.
 */
function asBoolean(raw: Export): (...args: number[]) => boolean {
  switch (raw.length) {
    case 1:
      return (a) => raw(a) !== 0;
    case 2:
      return (a, b) => raw(a, b) !== 0;
    case 3:
      return (a, b, c) => raw(a, b, c) !== 0;
    case 4:
      return (a, b, c, d) => raw(a, b, c, d) !== 0;
    case 5:
      return (a, b, c, d, e) => raw(a, b, c, d, e) !== 0;
    default:
      return (...args) => raw(...args) !== 0;
  }
}

/**
 * An export as the engine gives it, its truth values as numbers, for the hottest loops
 * where even a small wrapper shows; null when the module does not export it.
 */
export function rawExport(engine: PdfiumEngine, name: (typeof BOOLEAN_RESULTS)[number]): Export | null {
  const raw = (engine.pdfium.wasmExports as unknown as Record<string, Export | undefined>)[name];
  return typeof raw === 'function' ? raw : null;
}

const made = new WeakMap<PdfiumEngine, DirectCalls>();

export function directCalls(engine: PdfiumEngine): DirectCalls {
  const known = made.get(engine);
  if (known) return known;
  const exports = engine.pdfium.wasmExports as unknown as Record<string, Export | undefined>;
  const calls: Record<string, unknown> = {};
  for (const name of NUMBER_RESULTS) {
    const raw = exports[name];
    calls[name] = typeof raw === 'function' ? raw : engine[name];
  }
  for (const name of BOOLEAN_RESULTS) {
    const raw = exports[name];
    calls[name] = typeof raw === 'function' ? asBoolean(raw) : engine[name];
  }
  const result = calls as unknown as DirectCalls;
  made.set(engine, result);
  return result;
}
