import type { PdfiumEngine } from './pdfiumEngine';

/**
 * The engine's reads the model makes once per character or object. The module's own
 * wrappers convert arguments and look the export up on every call, which costs more
 * than the read itself when a page has thousands of characters; these call the
 * exports straight. Only functions whose arguments are all numbers belong here.
 */
const NUMBER_RESULTS = [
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
    calls[name] =
      typeof raw === 'function'
        ? (a: number, b: number, c: number, d: number, e: number) => raw(a, b, c, d, e) !== 0
        : engine[name];
  }
  const result = calls as unknown as DirectCalls;
  made.set(engine, result);
  return result;
}
