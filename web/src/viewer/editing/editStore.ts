// What the user is doing to the shown document: the active tool, the chosen styles,
// redaction mode and the pending annotations and marks. One store, shared by the
// viewer's pages and the annotate and redact panels.
import { AnnotationHistory, type PendingAnnotation } from '../annotation/annotationHistory';
import type { ToolId, ToolStyle } from '../annotation/toolStyles';
import type { ExistingAnnotation } from '../existing/existingAnnotation';
import type { PdfRect } from '../pages/textGeometry';

export type RedactTool = 'redactArea' | 'redactText';
export type ActiveTool = ToolId | RedactTool | 'select';

export interface EditState {
  activeTool: ActiveTool;
  styles: Partial<Record<ToolId, Partial<ToolStyle>>>;
  selectedId: string | null;
  isRedactionMode: boolean;
  manualRedactColor: string;
  /** The change count of the history when it was last saved (or loaded). */
  savedChangeCount: number;
  /** The document the history belongs to; a new one starts a fresh history. */
  documentKey: string | null;
  isSaving: boolean;
  /** The file's own annotations as last read from the shown bytes (edits live in the history). */
  existing: readonly ExistingAnnotation[];
  /** Whether `existing` has been read for the shown document (until then it is not known). */
  existingLoaded: boolean;
  /** The annotation the comments list or the page asked to show, flashed for a moment. */
  flashId: string | null;
  /** The comment whose text field the comments list should open. */
  focusCommentId: string | null;
  /** The picture the stamp tool places, with its size on screen in pixels. */
  stampImage: { src: string; width: number; height: number } | null;
  /** The annotation just deleted, offered back with "Undo" where its menu was. */
  deletedNotice: { id: string; pageIndex: number; rect: PdfRect } | null;
}

type Listener = () => void;

export class EditStore {
  readonly history = new AnnotationHistory();
  private state: EditState = {
    activeTool: 'select',
    styles: {},
    selectedId: null,
    isRedactionMode: false,
    manualRedactColor: '#000000',
    savedChangeCount: 0,
    documentKey: null,
    isSaving: false,
    existing: [],
    existingLoaded: false,
    flashId: null,
    focusCommentId: null,
    stampImage: null,
    deletedNotice: null,
  };
  private listeners = new Set<Listener>();
  private snapshot: { state: EditState; version: number } = { state: this.state, version: 0 };
  /** Registered by the viewer while it shows a document. */
  applyChanges: (() => Promise<void>) | null = null;
  /** Registered by the viewer: the shown version's bytes, for drawing edits before they are saved. */
  readSource: (() => Promise<Uint8Array>) | null = null;

  constructor() {
    this.history.subscribe(() => this.emit());
  }

  getState = (): EditState => this.state;

  /** Changes with every state or history change, for `useSyncExternalStore`. */
  getSnapshot = (): { state: EditState; version: number } => this.snapshot;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private emit(): void {
    this.snapshot = { state: this.state, version: this.snapshot.version + 1 };
    this.listeners.forEach((listener) => listener());
  }

  set(patch: Partial<EditState>): void {
    this.state = { ...this.state, ...patch };
    this.emit();
  }

  setStyle(tool: ToolId, patch: Partial<ToolStyle>): void {
    this.set({ styles: { ...this.state.styles, [tool]: { ...this.state.styles[tool], ...patch } } });
  }

  /** A new document (not a new version saved by the viewer) starts clean. */
  attach(documentKey: string): void {
    if (this.state.documentKey === documentKey) return;
    this.history.reset();
    this.set({
      documentKey,
      savedChangeCount: this.history.changeCount,
      selectedId: null,
      existing: [],
      existingLoaded: false,
      flashId: null,
      focusCommentId: null,
      deletedNotice: null,
    });
  }

  markSaved(): void {
    this.history.reset();
    this.set({ savedChangeCount: this.history.changeCount, selectedId: null });
  }

  get pendingMarks(): number {
    return this.history.annotations.filter((item) => item.tool === 'redact' && !item.applied).length;
  }

  get appliedMarks(): number {
    return this.history.annotations.filter((item) => item.tool === 'redact' && item.applied).length;
  }

  /** Unsaved: the history moved since the save, or marks are pending or applied and not saved. */
  get isDirty(): boolean {
    return this.history.changeCount !== this.state.savedChangeCount && this.history.hasChanges;
  }

  /**
   * What a discard still saves: applied redactions cannot be taken back, so they are
   * kept; every other pending annotation and mark is dropped.
   */
  get keptOnDiscard(): PendingAnnotation[] {
    return this.history.annotations.filter((item) => item.tool === 'redact' && item.applied);
  }

  /** Marks every pending redaction as applied: from now on only a save or a discard-with-save ends them. */
  applyPendingMarks(ids?: readonly string[]): void {
    for (const item of this.history.annotations) {
      if (item.tool === 'redact' && !item.applied && (!ids || ids.includes(item.id)))
        this.history.update(item.id, { applied: true });
    }
  }
}
