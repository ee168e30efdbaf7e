/** What is selected in the editor; listeners hear of every change. */
export interface SelectionState {
  runIds: readonly string[];
  imageIds: readonly string[];
  shapeIds: readonly string[];
  caret: number | null;
  highlightedRunId: string | null;
}

export const EMPTY_SELECTION: SelectionState = Object.freeze({
  runIds: [],
  imageIds: [],
  shapeIds: [],
  caret: null,
  highlightedRunId: null,
});

/** The run that is all the selection holds, or null: only that run's box may take typing. */
export const soleRunId = (state: SelectionState): string | null =>
  state.runIds.length === 1 && state.imageIds.length + state.shapeIds.length === 0
    ? (state.runIds[0] ?? null)
    : null;

const appendNew = (present: readonly string[], added: readonly string[]) => {
  const seen = new Set(present);
  const out = [...present];
  for (const id of added) {
    if (seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out;
};

const toggled = (ids: readonly string[], id: string) =>
  ids.includes(id) ? ids.filter((other) => other !== id) : [...ids, id];

export class Selection {
  private state: SelectionState = EMPTY_SELECTION;
  private readonly listeners = new Set<() => void>();

  get(): SelectionState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  clear(): void {
    if (this.state === EMPTY_SELECTION) return;
    this.set(EMPTY_SELECTION);
  }

  selectOne(runId: string, caret: number | null = null): void {
    this.set({ ...EMPTY_SELECTION, runIds: [runId], caret, highlightedRunId: this.state.highlightedRunId });
  }

  toggle(runId: string): void {
    this.set({ ...this.state, runIds: toggled(this.state.runIds, runId), caret: null });
  }

  selectImage(imageId: string): void {
    this.set({ ...EMPTY_SELECTION, imageIds: [imageId] });
  }

  selectShape(shapeId: string): void {
    this.set({ ...EMPTY_SELECTION, shapeIds: [shapeId] });
  }

  toggleShape(shapeId: string): void {
    this.set({ ...this.state, shapeIds: toggled(this.state.shapeIds, shapeId) });
  }

  selectMany(
    runIds: readonly string[],
    additive = false,
    imageIds: readonly string[] = [],
    shapeIds: readonly string[] = [],
  ): void {
    const base = additive ? this.state : EMPTY_SELECTION;
    this.set({
      ...base,
      runIds: appendNew(base.runIds, runIds),
      imageIds: appendNew(base.imageIds, imageIds),
      shapeIds: appendNew(base.shapeIds, shapeIds),
      caret: additive ? base.caret : null,
    });
  }

  highlight(runId: string | null): void {
    this.set({ ...this.state, highlightedRunId: runId });
  }

  /** Drops ids that no longer exist (after an undo removed a run, say). */
  retain(exists: (kind: 'run' | 'image' | 'shape', id: string) => boolean): void {
    const runIds = this.state.runIds.filter((id) => exists('run', id));
    const imageIds = this.state.imageIds.filter((id) => exists('image', id));
    const shapeIds = this.state.shapeIds.filter((id) => exists('shape', id));
    if (
      runIds.length === this.state.runIds.length &&
      imageIds.length === this.state.imageIds.length &&
      shapeIds.length === this.state.shapeIds.length
    )
      return;
    this.set({ ...this.state, runIds, imageIds, shapeIds });
  }

  private set(next: SelectionState): void {
    this.state = next;
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch {
        // One broken view must not stop the others from hearing the change.
      }
    }
  }
}
