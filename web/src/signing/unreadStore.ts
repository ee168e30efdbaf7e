// Which signing items changed since the user last looked at them. What was seen
// is kept per user, item kind and session in local storage; a record that cannot
// be written is kept in memory for the page.
import type { Participant, SignRequest, SigningItem, SigningSession } from './signingItems';
import { isClosed, signedCount } from './signingItems';

export const SEEN_KEY_PREFIX = 'tarnwell.signing.seenActivity.';

export interface SeenRecord {
  signedCount: number;
  decisions: string[];
  finalized: boolean;
}

type Kind = 'request' | 'session';

export function seenKey(userId: string, kind: Kind, sessionId: string): string {
  return SEEN_KEY_PREFIX + JSON.stringify([userId, kind, sessionId]);
}

/** One text per participant who signed or declined, sorted. */
export function decisionsOf(participants: readonly Participant[] | undefined): string[] {
  return (participants ?? [])
    .filter((participant) => participant.status === 'SIGNED' || participant.status === 'DECLINED')
    .map((participant) =>
      JSON.stringify([participant.id, participant.status, participant.lastUpdated ?? null]),
    )
    .sort();
}

export class SeenStore {
  private memory = new Map<string, SeenRecord>();
  private listeners = new Set<() => void>();
  version = 0;

  constructor(private readonly storage: Storage | null) {}

  read(key: string): SeenRecord | null {
    const kept = this.memory.get(key);
    if (kept) return kept;
    try {
      const text = this.storage?.getItem(key);
      if (!text) return null;
      const parsed = JSON.parse(text) as Partial<SeenRecord>;
      return {
        signedCount: Number(parsed.signedCount) || 0,
        decisions: Array.isArray(parsed.decisions) ? parsed.decisions.map(String) : [],
        finalized: parsed.finalized === true,
      };
    } catch {
      return null;
    }
  }

  write(key: string, record: SeenRecord): void {
    try {
      if (!this.storage) throw new Error('no storage');
      this.storage.setItem(key, JSON.stringify(record));
      this.memory.delete(key);
    } catch {
      this.memory.set(key, record);
    }
    this.changed();
  }

  /** Another window changed a record: take it over at once. */
  takeOver(key: string | null): void {
    if (key !== null && !key.startsWith(SEEN_KEY_PREFIX)) return;
    if (key) this.memory.delete(key);
    this.changed();
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private changed(): void {
    this.version += 1;
    this.listeners.forEach((listener) => listener());
  }
}

function requestUnread(store: SeenStore, userId: string, request: SignRequest): boolean {
  const stored = store.read(seenKey(userId, 'request', request.sessionId));
  if (request.finalized) return !stored?.finalized;
  return stored === null && (request.myStatus === 'PENDING' || request.myStatus === 'NOTIFIED');
}

function sessionUnread(
  store: SeenStore,
  userId: string,
  session: SigningSession,
  own?: SignRequest,
): boolean {
  if (own && requestUnread(store, userId, own)) return true;
  const stored = store.read(seenKey(userId, 'session', session.sessionId));
  if (signedCount(session.participants) > (stored?.signedCount ?? 0)) return true;
  const seen = new Set(stored?.decisions ?? []);
  return decisionsOf(session.participants).some((decision) => !seen.has(decision));
}

export function isUnread(store: SeenStore, userId: string | null, item: SigningItem): boolean {
  if (!userId) return false;
  if (isClosed(item)) {
    const request = item.kind === 'request' ? item.request : undefined;
    const eligible =
      !!request && !!request.finalized && request.myStatus !== 'DECLINED' && !request.accessExpired;
    if (!eligible) return false;
  }
  return item.kind === 'request'
    ? requestUnread(store, userId, item.request)
    : sessionUnread(store, userId, item.session, item.ownRequest);
}

function mergeSeen(previous: SeenRecord | null, next: SeenRecord): SeenRecord {
  return {
    signedCount: Math.max(previous?.signedCount ?? 0, next.signedCount),
    finalized: !!previous?.finalized || next.finalized,
    decisions: [...new Set([...(previous?.decisions ?? []), ...next.decisions])].sort(),
  };
}

function recordRequest(store: SeenStore, userId: string, request: SignRequest): void {
  const key = seenKey(userId, 'request', request.sessionId);
  store.write(
    key,
    mergeSeen(store.read(key), {
      signedCount: signedCount(request.participants),
      decisions: decisionsOf(request.participants),
      finalized: !!request.finalized,
    }),
  );
}

/** The detail of the item was shown: what it holds now is seen. */
export function recordSeen(store: SeenStore, userId: string | null, item: SigningItem): void {
  if (!userId) return;
  if (item.kind === 'request') {
    recordRequest(store, userId, item.request);
    return;
  }
  const key = seenKey(userId, 'session', item.sessionId);
  store.write(
    key,
    mergeSeen(store.read(key), {
      signedCount: signedCount(item.session.participants),
      decisions: decisionsOf(item.session.participants),
      finalized: !!item.session.finalized,
    }),
  );
  if (item.ownRequest) recordRequest(store, userId, item.ownRequest);
}
