import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { coverRect, discard, setUnicodeText } from '../writer/engineObjects';
import { clampStretch, faceName, faceWidth, SCAN_FACES, type ScanFace } from './faces';
import type { InkAnalysis } from './ink';
import { boxBlur, edgeSoftness, inkRunLength, lumaImage } from './pixelMath';
import { scanPixelSize } from './scanPixelSize';
import { renderRegion, type PageRect } from './region';
import { ANALYSIS_SCALE, impliedSize } from './style';

/** A word whose pixels the faces are tried against. */
export interface SampleWord {
  text: string;
  ink: InkAnalysis;
}

/** The face, weight and proportions that drew the sample words most like the scan. */
export interface FaceChoice {
  family: ScanFace;
  bold: boolean;
  /** The factor on the size the ink's heights imply. */
  k: number;
  /** Extra stroke width around bold glyphs, per unit of size. */
  weight: number;
  /** Blur radius in pixels at 4 pixels per point that gives drawn words the scan's soft edges. */
  softness: number;
  score: number;
}

interface Candidate extends FaceChoice {
  /** Drawn stroke thickness over the scan's: 1 when the weights agree. */
  weightRatio: number;
  drawn: Drawn;
}

/** Each sample as a look drew it, null where nothing could be drawn. */
type Drawn = (Float32Array | null)[];

const COMPARE_BLUR = 2;
const SIZE_FACTORS = [0.88, 0.91, 0.94, 0.97, 1, 1.03];
const STROKES = [0, 0.025, 0.05];
const SOFTNESSES = [0, 1, 2];
/** A blurrier look must match the scan's edges this much better per step of blur. */
const SOFTNESS_STEP = 0.05;
const CLOSE = 0.1;
/** The drawn word may sit a few pixels off the scan's: side bearings are not in the ink's box. */
const SHIFT_X = 4;
const SHIFT_Y = 2;
const WHITE = { r: 255, g: 255, b: 255, a: 255 };
const TEXT_FILL_STROKE = 2;

interface Sample {
  word: SampleWord;
  box: PageRect;
  width: number;
  height: number;
  blurred: Float32Array;
  run: number;
  softness: number;
}

/** The Pearson correlation of two images of one size where they overlap, the second moved by (dx, dy) pixels; 0 when either is flat. */
function shiftedCorrelation(
  a: Float32Array,
  b: Float32Array,
  width: number,
  height: number,
  dx: number,
  dy: number,
): number {
  const w = width - Math.abs(dx);
  const h = height - Math.abs(dy);
  if (w < 2 || h < 2) return 0;
  // Sums over the overlap in place: this runs for every shift of every candidate.
  const n = w * h;
  let sa = 0;
  let sb = 0;
  let saa = 0;
  let sbb = 0;
  let sab = 0;
  for (let y = 0; y < h; y += 1) {
    const rowA = (y + Math.max(0, dy)) * width + Math.max(0, dx);
    const rowB = (y + Math.max(0, -dy)) * width + Math.max(0, -dx);
    for (let x = 0; x < w; x += 1) {
      const va = a[rowA + x] as number;
      const vb = b[rowB + x] as number;
      sa += va;
      sb += vb;
      saa += va * va;
      sbb += vb * vb;
      sab += va * vb;
    }
  }
  const varA = saa - (sa * sa) / n;
  const varB = sbb - (sb * sb) / n;
  return varA > 1e-6 && varB > 1e-6 ? (sab - (sa * sb) / n) / Math.sqrt(varA * varB) : 0;
}

function bestShift(sample: Sample, drawn: Float32Array): number {
  let best = -1;
  for (let dy = -SHIFT_Y; dy <= SHIFT_Y; dy += 1)
    for (let dx = -SHIFT_X; dx <= SHIFT_X; dx += 1)
      best = Math.max(best, shiftedCorrelation(sample.blurred, drawn, sample.width, sample.height, dx, dy));
  return best;
}

/**
 * Draws a candidate over a white cover on the page, renders the word's box and takes
 * both off again: the page is left as it was.
 */
function renderCandidate(
  document: EditorDocument,
  page: PageModel,
  sample: Sample,
  look: { family: ScanFace; bold: boolean; size: number; weight: number },
): Float32Array | null {
  const { engine } = document;
  const text = [...sample.word.text].filter((c) => c.charCodeAt(0) < 256).join('');
  const cover = coverRect(document, page, sample.box, WHITE, 0);
  const object = engine.FPDFPageObj_NewTextObj(document.handle, faceName(look.family, look.bold), look.size);
  let inserted = false;
  try {
    if (!cover || !object || !text) return null;
    setUnicodeText(document, object, text);
    engine.FPDFPageObj_SetFillColor(object, 0, 0, 0, 255);
    if (look.weight > 0) {
      engine.FPDFTextObj_SetTextRenderMode(object, TEXT_FILL_STROKE);
      engine.FPDFPageObj_SetStrokeColor(object, 0, 0, 0, 255);
      engine.FPDFPageObj_SetStrokeWidth(object, look.weight);
    }
    const { ink } = sample.word;
    const natural = faceWidth(look.family, text, look.size, look.bold);
    const stretch = natural > 0 ? clampStretch((ink.body.right - ink.body.x) / natural) : 1;
    engine.FPDFPageObj_Transform(object, stretch, 0, 0, 1, ink.body.x, ink.baseline);
    engine.FPDFPage_InsertObject(page.handle, object);
    inserted = true;
    const region = renderRegion(document, page, sample.box, ANALYSIS_SCALE);
    return region ? lumaImage(region) : null;
  } finally {
    if (object && inserted) discard(document, page, object);
    else if (object) engine.FPDFPageObj_Destroy(object);
    if (cover) discard(document, page, cover);
  }
}

function sampleOf(document: EditorDocument, page: PageModel, word: SampleWord): Sample | null {
  const { rect } = word.ink;
  const margin = Math.max(1, 0.25 * rect.height);
  const box = {
    x: rect.x - margin,
    y: rect.y - margin,
    width: rect.width + 2 * margin,
    height: rect.height + 2 * margin,
  };
  const region = renderRegion(document, page, box, ANALYSIS_SCALE);
  if (!region) return null;
  const pixels = lumaImage(region);
  const run = inkRunLength(pixels, region.width, region.height);
  if (run <= 0) return null;
  const blurred = boxBlur(pixels, region.width, region.height, COMPARE_BLUR);
  const softness = edgeSoftness(pixels);
  return { word, box, width: region.width, height: region.height, blurred, run, softness };
}

/** The samples drawn in one look, each at the size its ink implies times k. */
function draw(
  document: EditorDocument,
  page: PageModel,
  samples: readonly Sample[],
  look: { family: ScanFace; bold: boolean; k: number; weight: number },
): Drawn {
  return samples.map((sample) => {
    const size = impliedSize(look.family, sample.word) * look.k;
    if (!(size > 2)) return null;
    return renderCandidate(document, page, sample, { ...look, size, weight: look.weight * size });
  });
}

/**
 * How like the scan the drawn samples are, softened by a blur of the given radius:
 * the mean correlation and the mean weight ratio; null when nothing drew.
 */
function judge(
  samples: readonly Sample[],
  drawn: Drawn,
  softness: number,
): { score: number; weightRatio: number } | null {
  let total = 0;
  let ratio = 0;
  let counted = 0;
  samples.forEach((sample, i) => {
    const image = drawn[i];
    if (!image) return;
    const soft = boxBlur(image, sample.width, sample.height, softness);
    total += bestShift(sample, boxBlur(soft, sample.width, sample.height, COMPARE_BLUR));
    ratio += inkRunLength(soft, sample.width, sample.height) / sample.run;
    counted += 1;
  });
  return counted ? { score: total / counted, weightRatio: ratio / counted } : null;
}

/** The blur radius, at least `least`, whose edges are as soft as the scan's. */
function softnessFor(samples: readonly Sample[], drawn: Drawn, least: number): number {
  let best = { softness: least, cost: Number.POSITIVE_INFINITY };
  for (const softness of SOFTNESSES.filter((radius) => radius >= least)) {
    let cost = 0;
    let counted = 0;
    samples.forEach((sample, i) => {
      const image = drawn[i];
      if (!image) return;
      cost += Math.abs(edgeSoftness(boxBlur(image, sample.width, sample.height, softness)) - sample.softness);
      counted += 1;
    });
    if (counted === 0) continue;
    cost = cost / counted + SOFTNESS_STEP * softness;
    if (cost < best.cost) best = { softness, cost };
  }
  return best.softness;
}

const closestToOne = (a: Candidate, b: Candidate) =>
  Math.abs(a.weightRatio - 1) - Math.abs(b.weightRatio - 1);

/**
 * Tries each face in both weights at a few sizes around the one the ink's heights
 * imply, drawing the sample words over the scan's own pixels, and keeps the look
 * that correlates best. Among looks of the winning face that score almost as well,
 * the one whose strokes are as thick as the scan's wins, which is how bold print is
 * told from regular. Null when no sample could be measured or drawn.
 */
export function chooseFace(
  document: EditorDocument,
  page: PageModel,
  words: readonly SampleWord[],
  options: { monospaced: boolean; courierNearby: boolean },
): FaceChoice | null {
  const samples = words
    .map((word) => sampleOf(document, page, word))
    .filter((sample): sample is Sample => sample !== null);
  if (samples.length === 0) return null;
  const faces: readonly ScanFace[] = options.monospaced ? ['Courier'] : SCAN_FACES;
  // Drawn words are never crisper than half a pixel of the scan.
  const first = samples[0] as Sample;
  const least = Math.min(2, Math.round(0.5 * scanPixelSize(document, page, first.box) * ANALYSIS_SCALE));
  const bests: Candidate[] = [];
  for (const family of faces)
    for (const bold of [false, true]) {
      let best: Candidate | null = null;
      for (const k of SIZE_FACTORS) {
        const drawn = draw(document, page, samples, { family, bold, k, weight: 0 });
        const result = judge(samples, drawn, 0);
        if (result && (!best || result.score > best.score))
          best = { family, bold, k, weight: 0, softness: 0, drawn, ...result };
      }
      if (!best) continue;
      const softness = softnessFor(samples, best.drawn, least);
      bests.push({ ...best, softness, ...judge(samples, best.drawn, softness) });
    }
  if (bests.length === 0) return null;
  const top = bests.reduce((p, q) => (q.score > p.score ? q : p));
  const courier = bests
    .filter((c) => c.family === 'Courier')
    .reduce<Candidate | null>((p, q) => (!p || q.score > p.score ? q : p), null);
  const family =
    options.courierNearby && courier && courier.score >= top.score - CLOSE ? 'Courier' : top.family;
  const leader = family === top.family ? top : (courier as Candidate);
  const chosen = bests
    .filter((c) => c.family === family && c.score >= leader.score - CLOSE)
    .sort(closestToOne)[0] as Candidate;
  let stroked = chosen;
  if (chosen.bold)
    for (const weight of STROKES.slice(1)) {
      const drawn = draw(document, page, samples, { family, bold: true, k: chosen.k, weight });
      const result = judge(samples, drawn, chosen.softness);
      if (result && closestToOne({ ...chosen, ...result, weight, drawn }, stroked) < 0)
        stroked = { ...chosen, ...result, weight, drawn };
    }
  const { bold, k, weight, softness } = stroked;
  return { family, bold, k, weight, softness, score: chosen.score };
}
