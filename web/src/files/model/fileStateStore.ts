import { fileReducer, initialFileState, type FileAction } from './reducer';
import type { FileContextState } from './types';

type Listener = () => void;

/** The file context's state: one reducer behind a subscription, always the latest committed state. */
export class FileStateStore {
  private state: FileContextState = initialFileState();
  private readonly listeners = new Set<Listener>();

  getState = (): FileContextState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  dispatch = (action: FileAction): void => {
    const next = fileReducer(this.state, action);
    if (next === this.state) return;
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  };
}
