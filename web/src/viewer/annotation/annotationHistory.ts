// The annotations and redaction marks made in the viewer since the last save, with
// undo and redo. Each change makes a new list, so an undo step is just the old list.
import type { PdfRect } from '../pages/textGeometry';
import type { ToolId } from './toolStyles';

export interface CustomData {
  toolId: string;
  annotationToolId: string;
  source: 'annotate';
  author: 'User';
  createdAt: string;
  modifiedAt: string;
}

export interface PendingAnnotation {
  id: string;
  pageIndex: number;
  subtype: number;
  tool: ToolId | 'redact';
  /** Bounds in PDF space. */
  rect: PdfRect;
  color: string;
  fillColor?: string;
  backgroundColor?: string;
  opacity: number;
  strokeWidth: number;
  /** Text-markup and text-redaction pieces, one rectangle per line segment. */
  quads?: PdfRect[];
  /** Ink strokes, as points in PDF space. */
  strokes?: Array<Array<[number, number]>>;
  /** Start and end of a line. */
  line?: [number, number, number, number];
  lineEnd?: 'None' | 'ClosedArrow';
  contents?: string;
  fontSize?: number;
  /** Redaction marks only: applied marks can no longer be removed one by one. */
  applied?: boolean;
  customData?: CustomData;
}

type Listener = () => void;

const HISTORY_LIMIT = 200;

export class AnnotationHistory {
  private past: PendingAnnotation[][] = [];
  private future: PendingAnnotation[][] = [];
  private current: PendingAnnotation[] = [];
  private listeners = new Set<Listener>();
  /** Counts every change, undo and redo; the document is clean when it equals the count at the last save. */
  changeCount = 0;

  get annotations(): readonly PendingAnnotation[] {
    return this.current;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private commit(next: PendingAnnotation[]): void {
    this.past.push(this.current);
    if (this.past.length > HISTORY_LIMIT) this.past.shift();
    this.future = [];
    this.current = next;
    this.changed();
  }

  private changed(): void {
    this.changeCount += 1;
    this.listeners.forEach((listener) => listener());
  }

  add(annotation: PendingAnnotation): void {
    this.commit([...this.current, annotation]);
  }

  update(id: string, patch: Partial<PendingAnnotation>): void {
    if (!this.current.some((annotation) => annotation.id === id)) return;
    this.commit(
      this.current.map((annotation) => (annotation.id === id ? { ...annotation, ...patch } : annotation)),
    );
  }

  remove(ids: readonly string[]): void {
    const next = this.current.filter((annotation) => !ids.includes(annotation.id));
    if (next.length !== this.current.length) this.commit(next);
  }

  /** Removes all annotations but keeps redaction marks; answers how many went. */
  clearAnnotations(): number {
    const next = this.current.filter((annotation) => annotation.tool === 'redact');
    const removed = this.current.length - next.length;
    if (removed > 0) this.commit(next);
    return removed;
  }

  get canUndo(): boolean {
    return this.past.length > 0;
  }

  get canRedo(): boolean {
    return this.future.length > 0;
  }

  undo(): void {
    const previous = this.past.pop();
    if (!previous) return;
    this.future.push(this.current);
    this.current = previous;
    this.changed();
  }

  redo(): void {
    const next = this.future.pop();
    if (!next) return;
    this.past.push(this.current);
    this.current = next;
    this.changed();
  }

  /** After a save: the saved state is the new starting point, with nothing to undo. */
  reset(): void {
    this.past = [];
    this.future = [];
    this.current = [];
    this.changed();
  }
}

let counter = 0;
export function newAnnotationId(): string {
  counter += 1;
  return `vq-${Date.now().toString(36)}-${counter}`;
}

export function customDataFor(tool: string, now = new Date()): CustomData {
  const stamp = now.toISOString();
  return {
    toolId: tool,
    annotationToolId: tool,
    source: 'annotate',
    author: 'User',
    createdAt: stamp,
    modifiedAt: stamp,
  };
}

/** A copy placed 20 units right and 20 down (PDF space grows upwards), under a new id. */
export function pastedCopy(annotation: PendingAnnotation, id = newAnnotationId()): PendingAnnotation {
  const shift = (rect: PdfRect): PdfRect => [rect[0] + 20, rect[1] - 20, rect[2] + 20, rect[3] - 20];
  return {
    ...annotation,
    id,
    rect: shift(annotation.rect),
    quads: annotation.quads?.map(shift),
    strokes: annotation.strokes?.map((stroke) =>
      stroke.map(([x, y]) => [x + 20, y - 20] as [number, number]),
    ),
    line: annotation.line && [
      annotation.line[0] + 20,
      annotation.line[1] - 20,
      annotation.line[2] + 20,
      annotation.line[3] - 20,
    ],
  };
}
