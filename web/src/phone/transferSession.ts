import { apiClient } from '../server/apiClient';
import { QUIET, segment } from '../library/serverStorage/storageClient';

export const POLL_INTERVAL_MS = 2_000;
export const COUNTDOWN_INTERVAL_MS = 1_000;
export const EXPIRY_WARNING_MS = 60_000;

export interface PhoneFileInfo {
  filename: string;
  contentType?: string;
}

export interface TransferClient {
  create: (session: string) => Promise<{ expiresAt?: number }>;
  list: (session: string) => Promise<PhoneFileInfo[]>;
  download: (session: string, filename: string) => Promise<Blob>;
  remove: (session: string) => Promise<void>;
}

const BASE = '/api/v1/mobile-scanner';

export const transferClient: TransferClient = {
  create: async (session) =>
    ((await apiClient.post(`${BASE}/create-session/${segment(session)}`, null, QUIET)).data ?? {}) as {
      expiresAt?: number;
    },
  list: async (session) => {
    const data = (await apiClient.get(`${BASE}/files/${segment(session)}`, QUIET)).data as {
      files?: unknown;
    };
    return Array.isArray(data?.files) ? (data.files as PhoneFileInfo[]) : [];
  },
  download: async (session, filename) =>
    (
      await apiClient.get<Blob>(`${BASE}/download/${segment(session)}/${segment(filename)}`, {
        ...QUIET,
        responseType: 'blob',
      })
    ).data,
  remove: async (session) => {
    await apiClient.delete(`${BASE}/session/${segment(session)}`, QUIET);
  },
};

export interface TransferState {
  sessionId: string | null;
  expiresAt: number | null;
  timeLeftMs: number | null;
  expiringSoon: boolean;
  receivedCount: number;
  error: 'create' | 'poll' | null;
}

/** A session id from the browser's cryptographic source, and no other. */
export function newSessionId(): string {
  if (typeof crypto === 'undefined' || typeof crypto.randomUUID !== 'function')
    throw new Error('Web Crypto API not available. Cannot generate secure session ID.');
  return crypto.randomUUID();
}

/**
 * One phone transfer: creates a session, polls it for files and hands each new
 * one to the receiver once, counts down to expiry and starts over then. The
 * session stays on the server until `stop`, so a file sent between a list and
 * a delete is never lost and the phone can send another.
 */
export class TransferSession {
  private state: TransferState = {
    sessionId: null,
    expiresAt: null,
    timeLeftMs: null,
    expiringSoon: false,
    receivedCount: 0,
    error: null,
  };
  private received = new Set<string>();
  private timers: Array<ReturnType<typeof setInterval>> = [];
  private polling = false;
  private stopped = false;

  constructor(
    private readonly receiver: (file: File) => void | Promise<void>,
    private readonly onChange: (state: TransferState) => void,
    private readonly client: TransferClient = transferClient,
    private readonly now: () => number = Date.now,
  ) {}

  private set(patch: Partial<TransferState>) {
    this.state = { ...this.state, ...patch };
    if (!this.stopped) this.onChange(this.state);
  }

  async start(): Promise<void> {
    this.clearTimers();
    this.received = new Set();
    let id: string;
    try {
      id = newSessionId();
      const info = await this.client.create(id);
      if (this.stopped) {
        void this.client.remove(id).catch(() => undefined);
        return;
      }
      const expiresAt = typeof info.expiresAt === 'number' ? info.expiresAt : null;
      this.set({
        sessionId: id,
        expiresAt,
        receivedCount: 0,
        error: null,
        expiringSoon: false,
        timeLeftMs: null,
      });
    } catch (error) {
      console.error('[useMobileTransferSession] could not create a session', error);
      this.set({ sessionId: null, error: 'create' });
      return;
    }
    this.tick();
    this.timers.push(setInterval(() => void this.poll(), POLL_INTERVAL_MS));
    this.timers.push(setInterval(() => this.tick(), COUNTDOWN_INTERVAL_MS));
  }

  private tick(): void {
    const { expiresAt, sessionId } = this.state;
    if (expiresAt === null || sessionId === null) return;
    const left = Math.max(0, expiresAt - this.now());
    this.set({ timeLeftMs: left, expiringSoon: left <= EXPIRY_WARNING_MS });
    if (left === 0) {
      void this.client.remove(sessionId).catch(() => undefined);
      void this.start();
    }
  }

  async poll(): Promise<void> {
    const session = this.state.sessionId;
    if (!session || this.polling) return;
    this.polling = true;
    try {
      const files = await this.client.list(session);
      for (const info of files) {
        if (this.received.has(info.filename) || session !== this.state.sessionId) continue;
        this.received.add(info.filename);
        try {
          const blob = await this.client.download(session, info.filename);
          const file = new File([blob], info.filename, { type: info.contentType || 'image/jpeg' });
          await this.receiver(file);
          this.set({ receivedCount: this.state.receivedCount + 1 });
        } catch (error) {
          // Another poll may try again.
          this.received.delete(info.filename);
          console.error('[useMobileTransferSession] could not download', info.filename, error);
        }
      }
      if (this.state.error === 'poll') this.set({ error: null });
    } catch (error) {
      console.error('[useMobileTransferSession] polling failed:', error);
      this.set({ error: 'poll' });
    } finally {
      this.polling = false;
    }
  }

  private clearTimers(): void {
    for (const timer of this.timers) clearInterval(timer);
    this.timers = [];
  }

  stop(): void {
    this.stopped = true;
    this.clearTimers();
    if (this.state.sessionId) void this.client.remove(this.state.sessionId).catch(() => undefined);
  }
}
