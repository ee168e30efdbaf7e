import { invokeCommand } from '../boot/bridge';
import { getBackendStatus, setBackendStatus } from './backendStatus';

export const PORT_POLL_INTERVAL_MS = 500;
export const HEALTH_POLL_INTERVAL_MS = 500;
export const BOOTSTRAP_DEADLINE_MS = 120_000;
export const HEALTH_PATH = '/api/v1/config/app-config';

let attempt: Promise<string> | null = null;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  return String(error);
}

async function pollPort(deadline: number): Promise<number> {
  while (Date.now() < deadline) {
    try {
      const port = await invokeCommand<number | null>('get_backend_port');
      if (port) return port;
    } catch {
      // The shell cannot tell yet; ask again like for an empty answer.
    }
    await sleep(PORT_POLL_INTERVAL_MS);
  }
  throw new Error('The local backend did not report a port in time.');
}

async function pollHealth(baseUrl: string, deadline: number): Promise<void> {
  while (Date.now() < deadline) {
    try {
      const reply = await fetch(baseUrl + HEALTH_PATH, { cache: 'no-store' });
      if (reply.ok) return;
    } catch {
      // Not listening yet.
    }
    await sleep(HEALTH_POLL_INTERVAL_MS);
  }
  throw new Error('The local backend did not answer in time.');
}

// The shell's answers when it finds no server beside it to start. It looks only once,
// so a later attempt cannot succeed before the application is restarted.
const NOT_INSTALLED_ANSWERS = [
  /^❌ Bundled JRE not found at: /,
  /^No backend JAR found in libs directory\.$/,
  /^Failed to read libs directory: /,
];

export function isNotInstalledAnswer(text: string): boolean {
  return NOT_INSTALLED_ANSWERS.some((pattern) => pattern.test(text));
}

async function runAttempt(): Promise<string> {
  setBackendStatus({ status: 'starting', baseUrl: null, error: null });
  // Both polls share one deadline: a late port leaves less time for the health poll.
  const deadline = Date.now() + BOOTSTRAP_DEADLINE_MS;
  try {
    try {
      await invokeCommand('start_backend');
    } catch (error) {
      throw error instanceof Error ? error : new Error(errorText(error));
    }
    const port = await pollPort(deadline);
    const baseUrl = `http://127.0.0.1:${port}`;
    await pollHealth(baseUrl, deadline);
    setBackendStatus({ status: 'healthy', baseUrl, error: null });
    return baseUrl;
  } catch (error) {
    const text = errorText(error);
    setBackendStatus(
      isNotInstalledAnswer(text)
        ? { status: 'unhealthy', baseUrl: null, error: text, notInstalled: true }
        : { status: 'unhealthy', baseUrl: null, error: text },
    );
    throw error;
  }
}

/** Starts the processing server through the shell and answers its base address once it answers. */
export function bootstrapBackend(): Promise<string> {
  const current = getBackendStatus();
  if (current.baseUrl) return Promise.resolve(current.baseUrl);
  if (current.notInstalled) return Promise.reject(new Error(current.error ?? ''));
  attempt ??= runAttempt().catch((error: unknown) => {
    attempt = null;
    throw error;
  });
  return attempt;
}

export function resetBootstrapForTests(): void {
  attempt = null;
}
