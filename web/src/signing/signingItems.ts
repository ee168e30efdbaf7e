// Group-signing sessions as the signed-in user meets them: the requests sent to
// them and the sessions they own, merged into one item per session.

export type ParticipantStatus = 'PENDING' | 'NOTIFIED' | 'VIEWED' | 'SIGNED' | 'DECLINED';

export interface Participant {
  id: number | string;
  userId?: number | string;
  username?: string;
  displayName?: string;
  status: ParticipantStatus;
  lastUpdated?: string | null;
}

export interface SignRequest {
  sessionId: string;
  documentName: string;
  myStatus: ParticipantStatus;
  canSign?: boolean;
  finalized?: boolean;
  closed?: boolean;
  accessExpired?: boolean;
  ownerUsername?: string;
  participants?: Participant[];
  dueDate?: string | null;
  createdAt?: string | null;
  /** The session's appearance settings, as an object or its JSON text. */
  workflowMetadata?: unknown;
}

export interface SigningSession {
  sessionId: string;
  documentName: string;
  participants?: Participant[];
  finalized?: boolean;
  status?: string | null;
  dueDate?: string | null;
  createdAt?: string | null;
  ownerUsername?: string;
}

export type SigningItem =
  | { kind: 'request'; sessionId: string; request: SignRequest }
  | { kind: 'session'; sessionId: string; session: SigningSession; ownRequest?: SignRequest };

function time(value: string | null | undefined): number {
  const parsed = value ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? 0 : parsed;
}

/** One item per session id, the user's own session winning over a request of the same id; newest first. */
export function mergeSigningItems(
  requests: readonly SignRequest[],
  sessions: readonly SigningSession[],
): SigningItem[] {
  const byId = new Map<string, SigningItem>();
  for (const request of requests)
    byId.set(request.sessionId, { kind: 'request', sessionId: request.sessionId, request });
  for (const session of sessions) {
    const existing = byId.get(session.sessionId);
    const ownRequest = existing?.kind === 'request' ? existing.request : undefined;
    const finalized = !!session.finalized || !!ownRequest?.finalized;
    byId.set(session.sessionId, {
      kind: 'session',
      sessionId: session.sessionId,
      session: { ...session, finalized },
      ownRequest,
    });
  }
  const created = (item: SigningItem) =>
    time(item.kind === 'request' ? item.request.createdAt : item.session.createdAt);
  return [...byId.values()].sort((a, b) => created(b) - created(a));
}

function requestClosed(request: SignRequest): boolean {
  return (
    !!request.finalized || request.myStatus === 'DECLINED' || !!request.accessExpired || !!request.closed
  );
}

export function isClosed(item: SigningItem): boolean {
  if (item.kind === 'request') return requestClosed(item.request);
  const { session } = item;
  return !!session.finalized || (!!session.status && session.status !== 'IN_PROGRESS');
}

function requestNeedsSignature(request: SignRequest | undefined): boolean {
  return !!request && !requestClosed(request) && request.myStatus !== 'SIGNED';
}

export function needsMySignature(item: SigningItem): boolean {
  return item.kind === 'request'
    ? requestNeedsSignature(item.request)
    : requestNeedsSignature(item.ownRequest);
}

export function signedCount(participants: readonly Participant[] | undefined): number {
  return (participants ?? []).filter((participant) => participant.status === 'SIGNED').length;
}

export type StateId =
  | 'needsSignature'
  | 'finalized'
  | 'closed'
  | 'readyToFinalize'
  | 'signatureCount'
  | 'awaiting'
  | 'accessExpired'
  | 'submitted'
  | 'declined'
  | 'viewed'
  | 'pending';

export type StateColour = 'orange' | 'green' | 'yellow' | 'blue' | 'red';

export interface ItemState {
  id: StateId;
  colour: StateColour;
  signed?: number;
  total?: number;
}

/** The state line of an item: the first rule that holds. */
export function itemState(item: SigningItem): ItemState {
  if (needsMySignature(item)) return { id: 'needsSignature', colour: 'orange' };
  if (item.kind === 'session') {
    const { session } = item;
    const participants = session.participants ?? [];
    const signed = signedCount(participants);
    if (session.finalized) return { id: 'finalized', colour: 'green' };
    if (isClosed(item)) return { id: 'closed', colour: 'orange' };
    if (participants.length > 0 && signed === participants.length)
      return { id: 'readyToFinalize', colour: 'green' };
    if (participants.length > 0)
      return {
        id: 'signatureCount',
        colour: signed > 0 ? 'yellow' : 'blue',
        signed,
        total: participants.length,
      };
    return { id: 'awaiting', colour: 'blue' };
  }
  const { request } = item;
  if (request.accessExpired) return { id: 'accessExpired', colour: 'orange' };
  if (request.finalized) return { id: 'finalized', colour: 'green' };
  if (request.closed && request.myStatus !== 'DECLINED') return { id: 'closed', colour: 'orange' };
  if (request.myStatus === 'SIGNED') return { id: 'submitted', colour: 'blue' };
  if (request.myStatus === 'DECLINED') return { id: 'declined', colour: 'red' };
  if (request.myStatus === 'VIEWED') return { id: 'viewed', colour: 'blue' };
  return { id: 'pending', colour: 'orange' };
}

/** What the search matches: the document name, then the owner's name or "Created by me". */
export function searchText(item: SigningItem, createdByMe: string): string {
  const owner = item.kind === 'session' ? createdByMe : (item.request.ownerUsername ?? '');
  const name = item.kind === 'session' ? item.session.documentName : item.request.documentName;
  return `${name} ${owner}`.toLocaleLowerCase();
}

export type DueGroup = 'overdue' | 'upcoming' | 'none';

export function dueGroup(item: SigningItem, now: number): DueGroup {
  const due = item.kind === 'session' ? item.session.dueDate : item.request.dueDate;
  if (!due) return 'none';
  const at = Date.parse(due);
  if (Number.isNaN(at)) return 'none';
  return at < now ? 'overdue' : 'upcoming';
}
