// The typed values live outside React state: a keystroke tells the one field's
// listeners and the global ones, so only that field's card and the progress re-render.
import type { FormValues } from './types';

type Listener = () => void;

export class FormValueStore {
  private values: Map<string, string> = new Map();
  private fieldListeners = new Map<string, Set<Listener>>();
  private globalListeners = new Set<Listener>();
  version = 0;

  get(name: string): string {
    return this.values.get(name) ?? '';
  }

  /** The whole map; a new object after every change, so it can be a snapshot. */
  getAll(): FormValues {
    return this.values;
  }

  /** Answers whether anything changed. */
  set(name: string, value: string): boolean {
    if (this.values.get(name) === value) return false;
    const next = new Map(this.values);
    next.set(name, value);
    this.values = next;
    this.version += 1;
    this.fieldListeners.get(name)?.forEach((listener) => listener());
    this.globalListeners.forEach((listener) => listener());
    return true;
  }

  /** Replaces every value and tells every listener. */
  reset(values: Iterable<readonly [string, string]> = []): void {
    this.values = new Map(values);
    this.version += 1;
    this.fieldListeners.forEach((listeners) => listeners.forEach((listener) => listener()));
    this.globalListeners.forEach((listener) => listener());
  }

  subscribeField(name: string, listener: Listener): () => void {
    let listeners = this.fieldListeners.get(name);
    if (!listeners) {
      listeners = new Set();
      this.fieldListeners.set(name, listeners);
    }
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
      if (listeners.size === 0) this.fieldListeners.delete(name);
    };
  }

  subscribe(listener: Listener): () => void {
    this.globalListeners.add(listener);
    return () => this.globalListeners.delete(listener);
  }
}
