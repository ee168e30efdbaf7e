// A value one part of the application sets and others follow: the way features fill
// places that are not theirs without importing each other.
import { useSyncExternalStore } from 'react';

type Listener = () => void;

/** One replaceable value that components can follow. */
export function createSeam<T>(initial: T) {
  let value = initial;
  const listeners = new Set<Listener>();
  return {
    get: () => value,
    set(next: T) {
      value = next;
      listeners.forEach((listener) => listener());
    },
    reset() {
      this.set(initial);
    },
    use(): T {
      return useSyncExternalStore(
        (listener) => {
          listeners.add(listener);
          return () => listeners.delete(listener);
        },
        () => value,
      );
    },
  };
}
