// The redact panel starts in automatic mode; the viewer's text menu opens it in manual
// mode instead. The ask waits here until the panel (open already or opening) takes it.
import { useEffect, useSyncExternalStore } from 'react';

let asked = false;
const listeners = new Set<() => void>();

export function requestManualRedaction(): void {
  asked = true;
  listeners.forEach((listener) => listener());
}

/** Answers whether manual mode was asked for, and forgets the ask. */
export function takeManualRequest(): boolean {
  const was = asked;
  asked = false;
  return was;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Calls `onAsked` whenever manual mode is asked for while the caller is mounted, or was before it. */
export function useManualRequest(onAsked: () => void): void {
  const pending = useSyncExternalStore(subscribe, () => asked);
  useEffect(() => {
    if (pending && takeManualRequest()) onAsked();
  }, [pending, onAsked]);
}
