import { routeScannedRuns } from '../scan/scannedRouting';
import { registerScannedText } from '../scan/scannedText';
import type { Command } from '../commands/command';
import type { EditorDocument } from '../model/editorDocument';
import { type LoadProgress, type EditorLoadStore, populateOnFirstView } from '../model/progressiveLoader';
import { recapturePositions, repopulate } from '../model/populate';
import { snapshotRun, summarisePage, type PageSummary } from '../model/snapshot';
import type { PageModel } from '../model/pageModel';
import type { GroupingMode } from '../model/types';
import { AdoptTableCommand, paragraphRuns } from '../tables/adoptTable';
import { buildEditableTable, editableTables, tablesOverlap } from '../tables/editableTable';
import type { PlanContext } from '../plans/planContext';
import type { Guide } from '../stage/guides';
import { TextWriter, type TextWriterOptions } from '../writer/textWriter';
import { History, HistoryStepError } from './history';
import { Selection } from './selection';
import { shareUnchanged } from './sharedSummaries';

// Scanned runs are edited as pictures: the one editor of them serves every document.
registerScannedText();

export type EditorMode = 'select' | 'addText' | 'addTable';
export type WidthMode = 'grow' | 'wrap';

export interface PasswordPromptState {
  fileName: string;
  retried: boolean;
}

/** The state the editor's views read, published as one record. */
export interface EditorState {
  hasDocument: boolean;
  pageCount: number;
  pages: PageSummary[];
  dirty: boolean;
  loading: boolean;
  firstPageRendered: boolean;
  progress: LoadProgress | null;
  error: string | null;
  passwordPrompt: PasswordPromptState | null;
  renderScale: number;
  mode: EditorMode;
  groupingMode: GroupingMode;
  widthMode: WidthMode;
  showRulers: boolean;
  /** Alignment guides of all pages; they belong to the open document. */
  guides: readonly Guide[];
  findOpen: boolean;
  helpOpen: boolean;
  mobileSheet: string | null;
  canUndo: boolean;
  canRedo: boolean;
}

export const INITIAL_EDITOR_STATE: EditorState = Object.freeze({
  hasDocument: false,
  pageCount: 0,
  pages: [],
  dirty: false,
  loading: false,
  firstPageRendered: false,
  progress: null,
  error: null,
  passwordPrompt: null,
  renderScale: 1.5,
  mode: 'select',
  groupingMode: 'auto',
  widthMode: 'grow',
  showRulers: false,
  guides: [],
  findOpen: false,
  helpOpen: false,
  mobileSheet: null,
  canUndo: false,
  canRedo: false,
});

export const POSITION_REFRESH_MS = 100;

export interface EditorStoreOptions {
  writerOptions?: TextWriterOptions;
  now?: () => number;
  /** Runs a task once the next frame is on screen; the default waits for a frame where there are frames. */
  afterPaint?: (task: () => void) => void;
  /** The zoom a newly opened document is first shown at, from its first pages; null keeps the zoom. */
  openingScale?: (pages: readonly PageSummary[]) => number | null;
}

/**
 * The task after the next frame's paint: an animation frame callback runs just before the
 * paint, and a zero timeout queued from it runs after.
 */
function afterNextPaint(task: () => void): void {
  if (typeof requestAnimationFrame !== 'function') {
    task();
    return;
  }
  requestAnimationFrame(() => setTimeout(task, 0));
}

const messageOf = (error: unknown) =>
  error instanceof HistoryStepError
    ? error.causeMessage
    : error instanceof Error
      ? error.message
      : String(error);

/**
 * The one state holder of the text editor: the open document, its history and
 * selection, and the record the views render from. Every change of the document
 * goes through `dispatch`, `undo` or `redo`, so the page summaries, the dirty flag
 * and the history always agree with the engine.
 */
export class EditorStore implements EditorLoadStore {
  private state: EditorState = INITIAL_EDITOR_STATE;
  private readonly listeners = new Set<() => void>();
  readonly selection = new Selection();
  private doc: EditorDocument | null = null;
  private writerOf: TextWriter | null = null;
  private history: History;
  private savedEntry: Command | null = null;
  private changeCount = 0;
  private baked = false;
  private loadToken = 0;
  private passwordFile: unknown = null;
  /** A document opened by a load still reading its first pages: published with them. */
  private staged: Partial<EditorState> | null = null;
  /** A document was opened whose pages have not been published yet: they set its zoom. */
  private scalePending = false;
  private lastRefresh = Number.NEGATIVE_INFINITY;
  private refreshTimer: ReturnType<typeof setTimeout> | null = null;
  private refreshTicket = 0;
  /** Holds on the position refresh; one due meanwhile is marked and runs at the last release. */
  private refreshHolds = 0;
  private refreshHeld = false;
  private readonly refreshedRevision = new Map<number, number>();
  private readonly now: () => number;
  private readonly afterPaint: (task: () => void) => void;

  constructor(private readonly options: EditorStoreOptions = {}) {
    this.now = options.now ?? (() => Date.now());
    this.afterPaint = options.afterPaint ?? afterNextPaint;
    this.history = new History(this.now);
  }

  // ---- reading ----

  getState = (): EditorState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Counts every change of the document's content, undo and redo included. */
  get changes(): number {
    return this.changeCount;
  }

  get document(): EditorDocument | null {
    return this.doc;
  }

  get writer(): TextWriter | null {
    return this.writerOf;
  }

  get groupingMode(): GroupingMode {
    return this.state.groupingMode;
  }

  /** What commands need besides the document; null with no document. */
  planContext(): PlanContext | null {
    return this.writerOf ? { writer: this.writerOf } : null;
  }

  historyLabels(): string[] {
    return this.history.labels();
  }

  // ---- plain setters ----

  setLoading(on: boolean): void {
    this.set(on ? { loading: true, error: null } : { loading: false, progress: null });
  }

  setProgress(progress: LoadProgress | null): void {
    this.set({ progress });
  }

  markFirstPageRendered(): void {
    if (!this.state.firstPageRendered) this.set({ firstPageRendered: true });
  }

  setError(error: string | null): void {
    this.set(error === null ? { error } : { ...this.takeStaged(), error, loading: false });
  }

  setPasswordRequired(fileName: string, retried: boolean): void {
    this.set({ ...this.takeStaged(), passwordPrompt: { fileName, retried }, loading: false, progress: null });
  }

  clearPasswordPrompt(): void {
    this.set({ passwordPrompt: null });
  }

  /** The file waiting for its password, as the opener left it. */
  setPendingPasswordFile(file: unknown): void {
    this.passwordFile = file;
  }

  pendingPasswordFile(): unknown {
    return this.passwordFile;
  }

  setRenderScale(renderScale: number): void {
    this.set({ renderScale });
  }

  setMode(mode: EditorMode): void {
    this.set({ mode });
  }

  setWidthMode(widthMode: WidthMode): void {
    this.set({ widthMode });
  }

  setShowRulers(showRulers: boolean): void {
    this.set({ showRulers });
  }

  setGuides(guides: readonly Guide[]): void {
    this.set({ guides });
  }

  setFindOpen(findOpen: boolean): void {
    this.set({ findOpen });
  }

  setHelpOpen(helpOpen: boolean): void {
    this.set({ helpOpen });
  }

  setMobileSheet(mobileSheet: string | null): void {
    this.set({ mobileSheet });
  }

  // ---- loading ----

  beginLoad(): number {
    this.loadToken += 1;
    this.staged = null;
    return this.loadToken;
  }

  currentLoadToken(): number {
    return this.loadToken;
  }

  isCurrentLoad(token: number): boolean {
    return token === this.loadToken;
  }

  setDocument(document: EditorDocument): void {
    this.disposeDocument();
    this.doc = document;
    this.writerOf = new TextWriter(document, this.options.writerOptions);
    this.resetEditing();
    this.passwordFile = null;
    this.scalePending = true;
    const opened: Partial<EditorState> = {
      hasDocument: true,
      pageCount: document.pageCount,
      pages: [],
      guides: [],
      dirty: false,
      loading: false,
      firstPageRendered: false,
      error: null,
      passwordPrompt: null,
      canUndo: false,
      canRedo: false,
    };
    // While a load reads the first pages, a first document is shown with them: shown at
    // once, every view around the stage was drawn once more for a document without pages.
    // One replacing a shown document clears it at once, so no view acts on pages let go.
    if (this.state.loading && !this.state.hasDocument) this.staged = opened;
    else this.set(opened);
  }

  clearDocument(): void {
    this.loadToken += 1;
    this.staged = null;
    this.disposeDocument();
    this.resetEditing();
    this.passwordFile = null;
    this.state = INITIAL_EDITOR_STATE;
    this.notify();
  }

  publishPages(summaries: PageSummary[]): void {
    for (const summary of summaries) this.refreshedRevision.set(summary.pageIndex, summary.revision);
    // The opening zoom comes with the pages, so no page is ever drawn at the zoom before it.
    const scale = this.scalePending ? (this.options.openingScale?.(summaries) ?? null) : null;
    this.scalePending = false;
    this.set({ ...this.takeStaged(), pages: summaries, ...(scale === null ? {} : { renderScale: scale }) });
  }

  private takeStaged(): Partial<EditorState> {
    const staged = this.staged ?? {};
    this.staged = null;
    return staged;
  }

  /** Reads a page the first time its view comes near; its summary replaces the empty one. */
  ensurePagePopulated(index: number): void {
    const document = this.doc;
    if (!document || index < 0 || index >= document.pageCount) return;
    if (document.page(index).loaded) return;
    const summary = populateOnFirstView(document, index, this.state.groupingMode);
    this.replaceSummaries([summary]);
  }

  // ---- editing ----

  /** Runs a command and records it; false when there is no document or the command failed. */
  dispatch(command: Command): boolean {
    const document = this.doc;
    if (!document) return false;
    const context = this.planContext();
    try {
      this.history.execute(context ? routeScannedRuns(document, command, context) : command, document);
    } catch (error) {
      this.recover(error);
      return false;
    }
    this.afterChange();
    return true;
  }

  undo(): boolean {
    return this.step('undo');
  }

  /**
   * Makes a detected table editable. Mostly it changes no content, so it is no history
   * step: an editable table already over it is switched back to editing, else one is built.
   */
  adoptTable(pageIndex: number, detectedId: string): string | null {
    const page = this.doc?.page(pageIndex);
    const detected = this.state.pages
      .find((summary) => summary.pageIndex === pageIndex)
      ?.detectedTables.find((table) => table.id === detectedId);
    if (!page || !detected) return null;
    const present = editableTables(page).find((table) => table.adopted && tablesOverlap(table, detected));
    if (!present && paragraphRuns(page, detected).length > 0) {
      // Paragraphs spread over several cells must be split first, which changes the runs: an undoable step.
      const command = new AdoptTableCommand(pageIndex, detected);
      return this.dispatch(command) ? command.tableId : null;
    }
    const table = present ?? buildEditableTable(page, detected);
    table.editing = true;
    if (!present) page.setTables([...page.tables, table]);
    this.refreshPage(page);
    return table.id;
  }

  /**
   * Stops editing a table. It stays in the page's tables (edits in the history refer
   * to it), and an adopted one shows as a detected table again.
   */
  releaseTable(pageIndex: number, tableId: string): void {
    const page = this.doc?.page(pageIndex);
    const table = page && editableTables(page).find((candidate) => candidate.id === tableId);
    if (!page || !table) return;
    table.editing = false;
    this.refreshPage(page);
  }

  private refreshPage(page: PageModel): void {
    page.bumpRevision();
    this.replaceSummaries([summarisePage(page)]);
  }

  redo(): boolean {
    return this.step('redo');
  }

  /** Takes back every edit in the history. */
  resetAll(): void {
    while (this.history.canUndo) if (!this.step('undo')) return;
  }

  /**
   * Puts the position refresh off until the returned release. A save holds it: the
   * refresh's read-back and the stage drawn again from it landed between the save's
   * database steps and held the save back by as long, for positions the save never reads.
   */
  holdPositionRefresh(): () => void {
    this.refreshHolds += 1;
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.refreshHolds -= 1;
      if (this.refreshHolds > 0 || !this.refreshHeld) return;
      this.refreshHeld = false;
      this.schedulePositionRefresh();
    };
  }

  /** The history position a save is about to write; edits after it stay unsaved. */
  savedPosition(): Command | null {
    this.history.breakCoalescing();
    return this.history.top();
  }

  markSaved(position: Command | null = this.history.top()): void {
    this.history.breakCoalescing();
    this.savedEntry = position;
    this.baked = false;
    this.set({ dirty: this.computeDirty() });
  }

  setGroupingMode(groupingMode: GroupingMode): void {
    const document = this.doc;
    if (!document) {
      this.set({ groupingMode });
      return;
    }
    this.baked = this.computeDirty();
    this.state = { ...this.state, groupingMode };
    for (const page of document.loadedPages()) {
      if (!page.loaded) continue;
      repopulate(document, page, groupingMode);
      page.setTables([]);
      this.writerOf?.forgetPage(page.index);
    }
    this.history.clear();
    this.savedEntry = null;
    this.selection.clear();
    this.replaceSummaries(this.loadedSummaries());
    this.set({ dirty: this.computeDirty(), canUndo: false, canRedo: false });
  }

  dispose(): void {
    this.loadToken += 1;
    this.staged = null;
    this.disposeDocument();
    this.listeners.clear();
  }

  // ---- internals ----

  private step(direction: 'undo' | 'redo'): boolean {
    const document = this.doc;
    if (!document) return false;
    let moved: boolean;
    try {
      moved = this.history[direction](document);
    } catch (error) {
      this.recover(error);
      return false;
    }
    if (moved) this.afterChange();
    return moved;
  }

  private afterChange(): void {
    this.changeCount += 1;
    // One published change for the pages, dirtiness and undo state: views draw once per edit.
    this.state = { ...this.state, pages: this.mergedSummaries(this.changedSummaries()) };
    this.dropVanishedSelection();
    this.set({ dirty: this.computeDirty(), ...this.historyFlags() });
    this.schedulePositionRefresh();
  }

  /**
   * After a failure: when the document is known to be as before only the views are
   * refreshed; otherwise the pages are read again from the engine and the history
   * goes, since no undo may replay against pages that changed under it.
   */
  private recover(error: unknown): void {
    const document = this.doc;
    const intact = error instanceof HistoryStepError && error.documentIntact;
    if (document && !intact) {
      for (const page of document.loadedPages()) {
        if (!page.loaded) continue;
        try {
          repopulate(document, page, this.state.groupingMode);
        } catch (cause) {
          console.error(`[pdf-editor] page ${page.index + 1} could not be read again`, cause);
        }
        this.writerOf?.forgetPage(page.index);
      }
      this.history.clear();
      this.savedEntry = null;
      this.baked = true;
      this.changeCount += 1;
      this.selection.clear();
      this.replaceSummaries(this.loadedSummaries());
    } else {
      this.replaceSummaries(this.changedSummaries());
    }
    this.set({ dirty: this.computeDirty(), error: messageOf(error), ...this.historyFlags() });
  }

  private computeDirty(): boolean {
    return this.baked || this.history.top() !== this.savedEntry;
  }

  private historyFlags() {
    return { canUndo: this.history.canUndo, canRedo: this.history.canRedo };
  }

  private loadedSummaries(): PageSummary[] {
    return (this.doc?.loadedPages() ?? []).filter((page) => page.loaded).map(summarisePage);
  }

  private changedSummaries(): PageSummary[] {
    const byIndex = new Map(this.state.pages.map((summary) => [summary.pageIndex, summary]));
    return (this.doc?.loadedPages() ?? [])
      .filter((page) => page.loaded && byIndex.get(page.index)?.revision !== page.revision)
      .map(summarisePage);
  }

  private replaceSummaries(summaries: PageSummary[]): void {
    if (summaries.length === 0) return;
    this.set({ pages: this.mergedSummaries(summaries) });
  }

  private mergedSummaries(summaries: PageSummary[]): PageSummary[] {
    if (summaries.length === 0) return this.state.pages;
    const pages = [...this.state.pages];
    for (const summary of summaries) {
      const at = pages.findIndex((page) => page.pageIndex === summary.pageIndex);
      if (at >= 0) pages[at] = shareUnchanged(pages[at], summary);
      else pages.push(summary);
    }
    pages.sort((p, q) => p.pageIndex - q.pageIndex);
    return pages;
  }

  private dropVanishedSelection(): void {
    const ids = { run: new Set<string>(), image: new Set<string>(), shape: new Set<string>() };
    for (const page of this.state.pages) {
      for (const run of page.runs) ids.run.add(run.id);
      for (const image of page.images) ids.image.add(image.id);
      for (const shape of page.shapes) ids.shape.add(shape.id);
    }
    this.selection.retain((kind, id) => ids[kind].has(id));
  }

  /**
   * The refresh reads every edited page back from the engine (up to a few hundred ms on a
   * busy machine), so it waits until the frame showing the edit is drawn: run before that
   * frame, it held the keystroke's redraw back.
   */
  private schedulePositionRefresh(): void {
    this.cancelPositionRefresh();
    const ticket = this.refreshTicket;
    const wait = Math.max(0, POSITION_REFRESH_MS - (this.now() - this.lastRefresh));
    this.refreshTimer = setTimeout(() => {
      this.refreshTimer = null;
      this.afterPaint(() => {
        if (ticket !== this.refreshTicket) return;
        if (this.refreshHolds > 0) this.refreshHeld = true;
        else this.refreshPositions();
      });
    }, wait);
  }

  private cancelPositionRefresh(): void {
    this.refreshTicket += 1;
    this.refreshHeld = false;
    if (this.refreshTimer !== null) clearTimeout(this.refreshTimer);
    this.refreshTimer = null;
  }

  /** Re-reads character positions; pages whose revision did not move since the last read are skipped. */
  private refreshPositions(): void {
    this.lastRefresh = this.now();
    const document = this.doc;
    if (!document || document.isDisposed) return;
    const updated: PageSummary[] = [];
    for (const page of document.loadedPages()) {
      if (!page.loaded) continue;
      if (this.refreshedRevision.get(page.index) === page.revision) continue;
      this.refreshedRevision.set(page.index, page.revision);
      page.flushGenerate();
      const changed = recapturePositions(document, page);
      if (changed.size === 0) continue;
      const summary = this.state.pages.find((candidate) => candidate.pageIndex === page.index);
      if (!summary) continue;
      const fresh = new Map([...changed].map((run) => [run.id, snapshotRun(run)]));
      updated.push({ ...summary, runs: summary.runs.map((run) => fresh.get(run.id) ?? run) });
    }
    this.replaceSummaries(updated);
  }

  private resetEditing(): void {
    this.cancelPositionRefresh();
    this.history.clear();
    this.savedEntry = null;
    this.baked = false;
    this.refreshedRevision.clear();
    this.selection.clear();
  }

  private disposeDocument(): void {
    const document = this.doc;
    this.doc = null;
    this.writerOf = null;
    if (document && !document.isDisposed) document.dispose();
  }

  private set(patch: Partial<EditorState>): void {
    this.state = { ...this.state, ...patch };
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch {
        // A listener's failure is its own; the others still hear the change.
      }
    }
  }
}
