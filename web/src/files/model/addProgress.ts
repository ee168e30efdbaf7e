export interface AddProgress {
  done: number;
  total: number;
}

type Listener = (progress: AddProgress) => void;

let current: AddProgress = { done: 0, total: 0 };
const listeners = new Set<Listener>();

/** How far the running add is; views show "adding" feedback from it. */
export function getAddProgress(): AddProgress {
  return current;
}

export function setAddProgress(progress: AddProgress): void {
  current = progress;
  for (const listener of [...listeners]) listener(progress);
}

export function subscribeAddProgress(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
