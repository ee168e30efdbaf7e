// What the text selection menu makes from the selected words: one markup per line of the
// selection, covering that line's pieces, or links or redaction marks over the same lines.
import { customDataFor, newAnnotationId, type PendingAnnotation } from '../annotation/annotationHistory';
import { unionRect } from '../annotation/pageGeometry';
import { newLinkId } from '../annotation/attachedLinks';
import { redactMark } from '../annotation/redactMark';
import { Subtype, TOOLS, type ToolId } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';

export type SelectionMarkup = 'highlight' | 'strikeout' | 'underline' | 'squiggly';

/** The menu's own colours, which are not the panel's chosen ones. */
export const SELECTION_COLOURS: Record<SelectionMarkup, string> = {
  highlight: '#ffd54f',
  strikeout: '#e53935',
  underline: '#ffb300',
  squiggly: '#00acc1',
};

/**
 * The selection's pieces grouped into lines: pieces whose vertical ranges overlap by more
 * than half the smaller height share a line. Lines run top down, pieces left to right.
 */
export function selectionLines(rects: readonly PdfRect[]): PdfRect[][] {
  const lines: PdfRect[][] = [];
  const sorted = [...rects].sort((a, b) => b[3] - a[3] || a[0] - b[0]);
  for (const rect of sorted) {
    const line = lines.find((candidate) => {
      const bounds = unionRect(candidate);
      const overlap = Math.min(bounds[3], rect[3]) - Math.max(bounds[1], rect[1]);
      return overlap > Math.min(bounds[3] - bounds[1], rect[3] - rect[1]) / 2;
    });
    if (line) line.push(rect);
    else lines.push([rect]);
  }
  return lines.map((line) => line.sort((a, b) => a[0] - b[0]));
}

export function markupsFromSelection(
  tool: SelectionMarkup,
  pageIndex: number,
  rects: readonly PdfRect[],
  text: string,
): PendingAnnotation[] {
  const id: ToolId = tool;
  return selectionLines(rects).map((line) => ({
    id: newAnnotationId(),
    pageIndex,
    subtype: TOOLS[id].subtype,
    tool: id,
    rect: unionRect(line),
    quads: line,
    color: SELECTION_COLOURS[tool],
    opacity: 1,
    strokeWidth: 0,
    customData: { ...customDataFor(id), text },
  }));
}

/** Links over each line of the selection to an address already found safe. */
export function linksFromSelection(
  pageIndex: number,
  rects: readonly PdfRect[],
  address: string,
): PendingAnnotation[] {
  return selectionLines(rects).map((line) => ({
    id: newLinkId(),
    pageIndex,
    subtype: Subtype.Link,
    tool: 'link',
    rect: unionRect(line),
    color: '#000000',
    opacity: 1,
    strokeWidth: 0,
    uri: address,
  }));
}

/** Redaction marks over each line of the selection, in the redaction colour chosen last. */
export function redactionsFromSelection(
  pageIndex: number,
  rects: readonly PdfRect[],
  color: string,
): PendingAnnotation[] {
  return selectionLines(rects).map((line) => redactMark(color, pageIndex, line));
}
