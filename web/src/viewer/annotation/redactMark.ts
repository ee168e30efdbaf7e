// A redaction mark as the redact tool and the text selection menu make it: every colour
// field in the chosen redaction colour, fully opaque, covering the given pieces.
import { newAnnotationId, type PendingAnnotation } from './annotationHistory';
import { unionRect } from './pageGeometry';
import { Subtype } from './toolStyles';
import type { PdfRect } from '../pages/textGeometry';

export function redactMark(color: string, pageIndex: number, rects: readonly PdfRect[]): PendingAnnotation {
  return {
    id: newAnnotationId(),
    pageIndex,
    subtype: Subtype.Redact,
    tool: 'redact',
    rect: unionRect(rects),
    quads: [...rects],
    color,
    fillColor: color,
    backgroundColor: color,
    opacity: 1,
    strokeWidth: 0,
  };
}
