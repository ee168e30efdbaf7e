// The annotations and redaction marks made in the viewer since the last save, and the
// changes made to the file's own annotations, with undo and redo. Each change makes a
// new state, so an undo step is just the old state.
import type { PdfRect } from '../pages/textGeometry';
import type { TextAlign, ToolId } from './toolStyles';

export interface CustomData {
  toolId: string;
  annotationToolId: string;
  source: 'annotate';
  author: 'User';
  createdAt: string;
  modifiedAt: string;
  /** Set when a comment was typed on an annotation that exists for itself (a commented highlight). */
  isComment?: boolean;
  /** The text a markup was made over. */
  text?: string;
}

/** A change to one of the file's own annotations, keyed by its id in the edits map. */
export interface ExistingEdit {
  deleted?: boolean;
  contents?: string;
  isComment?: boolean;
  /** New bounds after a move or resize; the drawing inside follows them. */
  rect?: PdfRect;
  color?: string;
  /** The interior of a shape. */
  fillColor?: string;
  opacity?: number;
  strokeWidth?: number;
  /** A text box's text colour, font size and alignment (its C entry, `color`, is its background). */
  textColor?: string;
  fontSize?: number;
  textAlign?: TextAlign;
}

/** What a move, resize or restyle may change on an annotation of either kind. */
export type LookPatch = Pick<
  ExistingEdit,
  'rect' | 'color' | 'fillColor' | 'opacity' | 'strokeWidth' | 'textColor' | 'fontSize' | 'textAlign'
> & {
  /** A new text box's background (a file's own text box has it in `color`, its C entry). */
  backgroundColor?: string;
};

export type ExistingEdits = Readonly<Record<string, ExistingEdit>>;

interface HistoryState {
  items: PendingAnnotation[];
  edits: ExistingEdits;
}

export interface PendingAnnotation {
  id: string;
  pageIndex: number;
  subtype: number;
  /** "link" marks a link attached to another annotation (it answers that one as a group). */
  tool: ToolId | 'redact' | 'link';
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
  /** Corner points of a polygon or polyline, in PDF space. */
  vertices?: Array<[number, number]>;
  /** A link's web or mail address. */
  uri?: string;
  /** "Group": this annotation belongs with the one it names rather than answering it. */
  replyType?: 'Group';
  textAlign?: TextAlign;
  contents?: string;
  /** Shown author; the tool's own when absent. */
  author?: string;
  /** A reply names the annotation it answers (a pending one's id or an existing one's). */
  inReplyToId?: string;
  fontSize?: number;
  /** A stamp's picture, as a data URL. */
  imageSrc?: string;
  /** Redaction marks only: applied marks can no longer be removed one by one. */
  applied?: boolean;
  customData?: CustomData;
}

type Listener = () => void;

const HISTORY_LIMIT = 200;

export class AnnotationHistory {
  private past: HistoryState[] = [];
  private future: HistoryState[] = [];
  private current: HistoryState = { items: [], edits: {} };
  private listeners = new Set<Listener>();
  /** Counts every change, undo and redo; the document is clean when it equals the count at the last save. */
  changeCount = 0;

  get annotations(): readonly PendingAnnotation[] {
    return this.current.items;
  }

  get edits(): ExistingEdits {
    return this.current.edits;
  }

  /** Anything to write: new annotations or marks, or changes to the file's own. */
  get hasChanges(): boolean {
    return this.current.items.length > 0 || Object.keys(this.current.edits).length > 0;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private commit(next: HistoryState): void {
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

  private commitItems(items: PendingAnnotation[]): void {
    this.commit({ ...this.current, items });
  }

  add(annotation: PendingAnnotation): void {
    this.commitItems([...this.current.items, annotation]);
  }

  update(id: string, patch: Partial<PendingAnnotation>): void {
    if (!this.current.items.some((annotation) => annotation.id === id)) return;
    this.commitItems(
      this.current.items.map((annotation) =>
        annotation.id === id ? { ...annotation, ...patch } : annotation,
      ),
    );
  }

  remove(ids: readonly string[]): void {
    const next = this.current.items.filter((annotation) => !ids.includes(annotation.id));
    if (next.length !== this.current.items.length) this.commitItems(next);
  }

  /**
   * One undo step over both kinds: pending annotations patched or removed by id, the
   * file's own annotations edited or deleted by id. Ids of the other kind are ignored.
   */
  change(
    pending: { update?: ReadonlyMap<string, Partial<PendingAnnotation>>; remove?: readonly string[] },
    existing: { edit?: ReadonlyMap<string, ExistingEdit>; deleted?: readonly string[] },
  ): void {
    const removed = new Set(pending.remove ?? []);
    const items = this.current.items
      .filter((annotation) => !removed.has(annotation.id))
      .map((annotation) => {
        const patch = pending.update?.get(annotation.id);
        return patch ? { ...annotation, ...patch } : annotation;
      });
    const edits: Record<string, ExistingEdit> = { ...this.current.edits };
    for (const [id, edit] of existing.edit ?? []) edits[id] = { ...edits[id], ...edit };
    for (const id of existing.deleted ?? []) edits[id] = { ...edits[id], deleted: true };
    const itemsChanged =
      items.length !== this.current.items.length ||
      items.some((item, index) => item !== this.current.items[index]);
    const editsChanged = (existing.edit?.size ?? 0) > 0 || (existing.deleted?.length ?? 0) > 0;
    if (itemsChanged || editsChanged) this.commit({ items, edits });
  }

  /**
   * Removes all annotations but keeps redaction marks, and deletes the given annotations
   * of the file itself; answers how many went.
   */
  clearAnnotations(existingIds: readonly string[] = []): number {
    const items = this.current.items.filter((annotation) => annotation.tool === 'redact');
    const fresh = existingIds.filter((id) => !this.current.edits[id]?.deleted);
    const removed = this.current.items.length - items.length + fresh.length;
    if (removed > 0)
      this.change(
        { remove: this.current.items.filter((item) => item.tool !== 'redact').map((item) => item.id) },
        { deleted: fresh },
      );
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
    this.current = { items: [], edits: {} };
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
    vertices: annotation.vertices?.map(([x, y]) => [x + 20, y - 20] as [number, number]),
    line: annotation.line && [
      annotation.line[0] + 20,
      annotation.line[1] - 20,
      annotation.line[2] + 20,
      annotation.line[3] - 20,
    ],
  };
}
