import { CompositeCommand, RolledBackError, type Command } from '../commands/command';
import type { EditorDocument } from '../model/editorDocument';

export const MAX_HISTORY = 200;
export const COALESCE_WINDOW_MS = 600;

export type HistoryPhase = 'apply' | 'revert';

/** A command that failed in the history; `documentIntact` says whether the document is as before. */
export class HistoryStepError extends Error {
  readonly phase: HistoryPhase;
  readonly cause: unknown;
  readonly documentIntact: boolean;

  constructor(phase: HistoryPhase, cause: unknown) {
    super(`Command failed to ${phase}`);
    this.name = 'HistoryStepError';
    this.phase = phase;
    this.cause = cause;
    this.documentIntact = cause instanceof RolledBackError;
  }

  /** The message the user sees: the cause's own. */
  get causeMessage(): string {
    const cause = this.cause instanceof RolledBackError ? this.cause.cause : this.cause;
    return cause instanceof Error ? cause.message : String(cause);
  }
}

/** The last command inside an entry, for the time-window rule of coalescing. */
function lastCommand(entry: Command): Command {
  if (entry instanceof CompositeCommand) return entry.members[entry.members.length - 1] ?? entry;
  return entry;
}

/**
 * The undo and redo stacks. Commands with equal coalesce keys executed close together
 * join one entry, so undo takes back a burst of typing rather than one keystroke.
 */
export class History {
  private undoStack: Command[] = [];
  private redoStack: Command[] = [];
  private lastKey: string | null = null;
  private lastTime = Number.NEGATIVE_INFINITY;

  constructor(private readonly now: () => number = () => Date.now()) {}

  get canUndo(): boolean {
    return this.undoStack.length > 0;
  }

  get canRedo(): boolean {
    return this.redoStack.length > 0;
  }

  get size(): number {
    return this.undoStack.length;
  }

  /** The entry on top of the undo stack (the history position), or null. */
  top(): Command | null {
    return this.undoStack[this.undoStack.length - 1] ?? null;
  }

  /** Labels of the entries, oldest first. */
  labels(): string[] {
    return this.undoStack.map((entry) => entry.describe?.() ?? entry.type);
  }

  breakCoalescing(): void {
    this.lastKey = null;
  }

  clear(): void {
    this.undoStack = [];
    this.redoStack = [];
    this.lastKey = null;
  }

  execute(command: Command, document: EditorDocument): void {
    try {
      command.apply(document);
    } catch (cause) {
      this.lastKey = null;
      throw new HistoryStepError('apply', cause);
    }
    const at = this.now();
    const key = command.coalesceKey?.() ?? null;
    const top = this.top();
    const joins =
      key !== null &&
      key === this.lastKey &&
      top !== null &&
      (at - this.lastTime <= COALESCE_WINDOW_MS ||
        (command.coalesceIgnoresTimeWindow?.(lastCommand(top)) ?? false));
    if (joins && top) {
      const merged =
        top instanceof CompositeCommand
          ? new CompositeCommand([...top.members, command])
          : new CompositeCommand([top, command]);
      this.undoStack[this.undoStack.length - 1] = merged;
    } else {
      this.undoStack.push(command);
      if (this.undoStack.length > MAX_HISTORY) this.undoStack.shift();
    }
    this.lastKey = key;
    this.lastTime = at;
    this.redoStack = [];
  }

  undo(document: EditorDocument): boolean {
    return this.step(this.undoStack, this.redoStack, 'revert', document);
  }

  redo(document: EditorDocument): boolean {
    return this.step(this.redoStack, this.undoStack, 'apply', document);
  }

  private step(from: Command[], to: Command[], phase: HistoryPhase, document: EditorDocument): boolean {
    this.lastKey = null;
    const entry = from.pop();
    if (!entry) return false;
    try {
      entry[phase](document);
    } catch (cause) {
      const error = new HistoryStepError(phase, cause);
      if (error.documentIntact) from.push(entry);
      throw error;
    }
    to.push(entry);
    return true;
  }
}
