type Listener = (restoring: boolean) => void;

let restoring = false;
const listeners = new Set<Listener>();

/** Set while open files are being reopened after a reload; the frame then leaves the workbench alone. */
export function isRestoringOpenFiles(): boolean {
  return restoring;
}

export function setRestoringOpenFiles(value: boolean): void {
  if (restoring === value) return;
  restoring = value;
  for (const listener of [...listeners]) listener(value);
}

export function subscribeRestoringOpenFiles(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
