import { translate } from '../../i18n/translate';
import type { EditorDocument } from '../model/editorDocument';

/** One undoable change of the document and its page models. */
export interface Command {
  readonly type: string;
  apply(document: EditorDocument): void;
  revert(document: EditorDocument): void;
  /** Commands with equal keys executed close together join one history entry. */
  coalesceKey?(): string | null;
  /** True when this command joins `previous` whatever time passed between them. */
  coalesceIgnoresTimeWindow?(previous: Command): boolean;
  /** A translated label for the history. */
  describe?(): string;
}

/** Raised by a composite whose members were undone after one failed: the document is as before. */
export class RolledBackError extends Error {
  readonly cause: unknown;
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause));
    this.name = 'RolledBackError';
    this.cause = cause;
  }
}

/** Runs its members in order and reverts them in reverse; a failure undoes what was done. */
export class CompositeCommand implements Command {
  readonly type = 'composite';
  readonly members: Command[];

  constructor(members: Command[]) {
    this.members = members;
  }

  apply(document: EditorDocument): void {
    runAll(this.members, document, 'apply', 'revert');
  }

  revert(document: EditorDocument): void {
    runAll([...this.members].reverse(), document, 'revert', 'apply');
  }

  coalesceKey(): string | null {
    return this.last()?.coalesceKey?.() ?? null;
  }

  coalesceIgnoresTimeWindow(previous: Command): boolean {
    return this.last()?.coalesceIgnoresTimeWindow?.(previous) ?? false;
  }

  describe(): string {
    return this.last()?.describe?.() ?? translate('pdfTextEditor.history.edit', 'Edit');
  }

  private last(): Command | undefined {
    return this.members[this.members.length - 1];
  }
}

function runAll(
  commands: Command[],
  document: EditorDocument,
  step: 'apply' | 'revert',
  undo: 'apply' | 'revert',
): void {
  const done: Command[] = [];
  for (const command of commands) {
    try {
      command[step](document);
      done.push(command);
    } catch (cause) {
      try {
        for (const finished of done.reverse()) finished[undo](document);
      } catch {
        // The document could not be put back: the caller must know it changed.
        throw cause;
      }
      throw new RolledBackError(cause);
    }
  }
}
