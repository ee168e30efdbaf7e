import type { TarnwellFileStub } from '../model/types';

export interface PromptState {
  queue: string[];
  activeId: string | null;
  password: string;
  error: string | null;
  busy: boolean;
}

type Listener = () => void;

export const initialPromptState: PromptState = {
  queue: [],
  activeId: null,
  password: '',
  error: null,
  busy: false,
};

const needsPrompt = (stub: TarnwellFileStub | undefined) =>
  !!stub && (stub.versionNumber ?? 1) <= 1 && stub.processedFile?.isEncrypted === true;

/** Which encrypted file the password prompt asks for, and which wait. */
export class PromptQueue {
  private state: PromptState = initialPromptState;
  private readonly listeners = new Set<Listener>();
  private readonly skipped = new Set<string>();
  private knownIds = new Set<string>();

  constructor(private readonly suppressed: Set<string>) {}

  getState = (): PromptState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(changes: Partial<PromptState>): void {
    let next = { ...this.state, ...changes };
    if (next.activeId === null && next.queue.length > 0) {
      next = { ...next, activeId: next.queue[0]!, queue: next.queue.slice(1) };
    }
    if (next.activeId !== this.state.activeId) next = { ...next, password: '', error: null };
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Queues newly shown encrypted uploads; forgets files that left the workbench. */
  workbenchChanged(ids: string[], byId: Record<string, TarnwellFileStub | undefined>): void {
    const present = new Set(ids);
    const queue = this.state.queue.filter((id) => present.has(id));
    let activeId = this.state.activeId;
    if (activeId !== null && !present.has(activeId)) activeId = null;
    for (const id of ids) {
      if (this.knownIds.has(id)) continue;
      if (!needsPrompt(byId[id]) || this.skipped.has(id) || this.suppressed.has(id)) continue;
      if (id === activeId || queue.includes(id)) continue;
      queue.push(id);
    }
    this.knownIds = present;
    const changed =
      activeId !== this.state.activeId ||
      queue.length !== this.state.queue.length ||
      queue.some((id, index) => this.state.queue[index] !== id);
    if (changed) this.set({ queue, activeId });
  }

  /** "Skip for now" or closing: this file is not asked for again until opened on purpose. */
  skip(): void {
    if (this.state.busy || this.state.activeId === null) return;
    this.skipped.add(this.state.activeId);
    this.set({ activeId: null });
  }

  /** Opens the prompt for one file now; a file asked for before waits at the front. */
  open(id: string): void {
    this.skipped.delete(id);
    this.suppressed.delete(id);
    const queue = this.state.queue.filter((queued) => queued !== id);
    const previous = this.state.activeId;
    if (previous !== null && previous !== id) queue.unshift(previous);
    this.set({ queue, activeId: id });
  }

  setPassword(password: string): void {
    this.set({ password });
  }

  setBusy(busy: boolean): void {
    this.set({ busy });
  }

  setError(error: string | null): void {
    this.set({ error });
  }

  /** The active file is done: the next one comes up. */
  finishActive(): void {
    this.set({ activeId: null, busy: false });
  }

  /** After "Use for all": the first failure becomes active, the other failures wait. */
  keepFailures(failed: string[], error: string): void {
    const [first, ...rest] = failed;
    if (first === undefined) {
      this.set({ activeId: null, busy: false });
      return;
    }
    this.set({ activeId: first, queue: rest, busy: false });
    this.set({ error });
  }
}
