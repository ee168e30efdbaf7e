export interface BackendStatus {
  status: 'starting' | 'healthy' | 'unhealthy';
  baseUrl: string | null;
  error: string | null;
  /** The shell found no server to start: nothing will come up until one is installed. */
  notInstalled?: true;
}

const INITIAL: BackendStatus = { status: 'starting', baseUrl: null, error: null };

let current: BackendStatus = INITIAL;
const listeners = new Set<() => void>();

export function getBackendStatus(): BackendStatus {
  return current;
}

export function getBackendBaseUrl(): string | null {
  return current.baseUrl;
}

export function subscribeBackendStatus(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function setBackendStatus(next: BackendStatus): void {
  current = next;
  for (const listener of [...listeners]) listener();
}

export function resetBackendStatusForTests(): void {
  current = INITIAL;
  listeners.clear();
}
