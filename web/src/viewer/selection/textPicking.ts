// Word and line picking on the pages' text layers, and the selected text as copied:
// the browser's own double- and triple-click rules differ between engines (a triple
// click takes a whole page there), so the viewer picks by its own rules.
import { lineRunsAround, wordRangeAt } from './wordPick';

const TEXT_LAYER = '.textLayer';
/** How far beside a character a press still hits it, in pixels. */
const HIT_TOLERANCE = 3;

interface CharHit {
  node: Text;
  /** UTF-16 offset of the character hit. */
  offset: number;
}

function caretAt(x: number, y: number): { node: Node; offset: number } | null {
  const doc = window.document as Document & {
    caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
    caretRangeFromPoint?: (x: number, y: number) => Range | null;
  };
  if (doc.caretRangeFromPoint) {
    const range = doc.caretRangeFromPoint(x, y);
    return range ? { node: range.startContainer, offset: range.startOffset } : null;
  }
  const position = doc.caretPositionFromPoint?.(x, y);
  return position ? { node: position.offsetNode, offset: position.offset } : null;
}

function charBox(node: Text, offset: number): DOMRect | null {
  if (offset < 0 || offset >= node.data.length) return null;
  const range = window.document.createRange();
  const end = Math.min(node.data.length, offset + (isHighSurrogate(node.data, offset) ? 2 : 1));
  range.setStart(node, offset);
  range.setEnd(node, end);
  const box = range.getBoundingClientRect();
  return box.width > 0 || box.height > 0 ? box : null;
}

const isHighSurrogate = (text: string, offset: number) => {
  const code = text.charCodeAt(offset);
  return code >= 0xd800 && code <= 0xdbff;
};

const within = (box: DOMRect, x: number, y: number, tolerance: number) =>
  x >= box.left - tolerance &&
  x <= box.right + tolerance &&
  y >= box.top - tolerance &&
  y <= box.bottom + tolerance;

/** The character of a text layer under a point, or null when the point is on no text. */
export function charAtPoint(x: number, y: number): CharHit | null {
  const caret = caretAt(x, y);
  if (!caret || !(caret.node instanceof Text) || !caret.node.parentElement?.closest(TEXT_LAYER)) return null;
  const node = caret.node;
  // The caret falls between characters: the one hit is on either side of it. A character
  // under the point wins over its neighbour within the tolerance.
  const boxes = [caret.offset, caret.offset - 1].map((offset) => ({ offset, box: charBox(node, offset) }));
  for (const tolerance of [0, HIT_TOLERANCE]) {
    const hit = boxes.find(({ box }) => box && within(box, x, y, tolerance));
    if (hit) return { node, offset: hit.offset };
  }
  return null;
}

function select(range: Range): void {
  const selection = window.getSelection();
  if (!selection) return;
  selection.removeAllRanges();
  selection.addRange(range);
}

/** Selects the word under a point as the word rules say; false when nothing was selected. */
export function selectWordAt(x: number, y: number): boolean {
  const hit = charAtPoint(x, y);
  if (!hit) return false;
  const chars = Array.from(hit.node.data);
  // Code-point index of the hit, so characters outside the basic plane count once.
  const index = Array.from(hit.node.data.slice(0, hit.offset)).length;
  const word = wordRangeAt(hit.node.data, index);
  if (!word) return false;
  const unitsBefore = (count: number) => chars.slice(0, count).join('').length;
  const range = window.document.createRange();
  range.setStart(hit.node, unitsBefore(word.start));
  range.setEnd(hit.node, unitsBefore(word.end));
  select(range);
  return true;
}

function runsOf(layer: Element): HTMLElement[] {
  return [...layer.querySelectorAll<HTMLElement>('span')].filter(
    (span) => !span.classList.contains('markedContent') && (span.textContent ?? '') !== '',
  );
}

/** Selects the text runs on the line under a point; false when the point is on no text. */
export function selectLineAt(x: number, y: number): boolean {
  const hit = charAtPoint(x, y);
  const layer = hit?.node.parentElement?.closest(TEXT_LAYER);
  if (!hit || !layer) return false;
  const runs = runsOf(layer);
  const hitRun = runs.findIndex((span) => span.contains(hit.node));
  if (hitRun < 0) return false;
  const boxes = runs.map((span) => {
    const box = span.getBoundingClientRect();
    return { top: box.top, height: box.height };
  });
  const line = lineRunsAround(boxes, hitRun);
  const first = runs[line[0]!]!;
  const last = runs[line[line.length - 1]!]!;
  const range = window.document.createRange();
  range.setStartBefore(first.firstChild ?? first);
  range.setEndAfter(last.lastChild ?? last);
  select(range);
  return true;
}

/** Selects every text layer on screen, first to last. False when none is there. */
export function selectShownText(root: Element): boolean {
  const layers = [...root.querySelectorAll(TEXT_LAYER)];
  const first = layers[0];
  const last = layers[layers.length - 1];
  if (!first?.firstChild || !last?.lastChild) return false;
  const range = window.document.createRange();
  range.setStartBefore(first.firstChild);
  range.setEndAfter(last.lastChild);
  select(range);
  return true;
}

/**
 * The selected text of the pages, each line on its own line: runs of one line follow one
 * another, a line break ends a line and each page starts a new one. Text outside the text
 * layers (buttons, menus) is left out. Empty when nothing of the pages is selected.
 */
export function formattedSelection(selection: Selection | null, root?: Element): string {
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return '';
  const parts: string[] = [];
  for (let index = 0; index < selection.rangeCount; index++) {
    const range = selection.getRangeAt(index);
    const scope = root ?? range.commonAncestorContainer;
    const walker = window.document.createTreeWalker(
      scope.nodeType === Node.ELEMENT_NODE ? scope : (scope.parentNode ?? scope),
      NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT,
    );
    let layer: Element | null = null;
    for (let node: Node | null = walker.currentNode; node; node = walker.nextNode()) {
      if (!range.intersectsNode(node)) continue;
      if (node instanceof HTMLElement && node.matches(TEXT_LAYER)) {
        // Each page starts a line of its own.
        if (layer && !parts[parts.length - 1]?.endsWith('\n')) parts.push('\n');
        layer = node;
      } else if (node instanceof HTMLBRElement && node.closest(TEXT_LAYER)) {
        parts.push('\n');
      } else if (node instanceof Text && node.parentElement?.closest(TEXT_LAYER)) {
        const start = node === range.startContainer ? range.startOffset : 0;
        const end = node === range.endContainer ? range.endOffset : node.data.length;
        parts.push(node.data.slice(start, end));
      }
    }
  }
  return parts
    .join('')
    .split('\n')
    .map((line) => line.replace(/\s+$/u, ''))
    .join('\n')
    .replace(/^\n+|\n+$/gu, '');
}

export interface PageRuns {
  str: string;
  hasEOL?: boolean;
}

/** Every page's text, each line on its own line, pages one after another. */
export function documentText(pages: readonly (readonly PageRuns[])[]): string {
  return pages
    .map((runs) =>
      runs
        .map((run) => run.str + (run.hasEOL ? '\n' : ''))
        .join('')
        .split('\n')
        .map((line) => line.replace(/\s+$/u, ''))
        .join('\n')
        .replace(/^\n+|\n+$/gu, ''),
    )
    .filter((text) => text !== '')
    .join('\n');
}
