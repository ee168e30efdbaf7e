import { beforeEach, describe, expect, it } from 'vitest';

import { jwtSubject } from './currentUser';
import {
  dueGroup,
  isClosed,
  itemState,
  mergeSigningItems,
  needsMySignature,
  searchText,
  type Participant,
  type SignRequest,
  type SigningItem,
  type SigningSession,
} from './signingItems';
import { isUnread, recordSeen, SeenStore, seenKey } from './unreadStore';

const request = (patch: Partial<SignRequest> = {}): SignRequest => ({
  sessionId: 's1',
  documentName: 'Lease.pdf',
  myStatus: 'NOTIFIED',
  ownerUsername: 'bob',
  ...patch,
});
const session = (patch: Partial<SigningSession> = {}): SigningSession => ({
  sessionId: 's1',
  documentName: 'Lease.pdf',
  participants: [],
  ...patch,
});
const people = (...statuses: Participant['status'][]): Participant[] =>
  statuses.map((status, index) => ({ id: index + 1, status, lastUpdated: `2026-01-0${index + 1}` }));
const asRequest = (value: SignRequest): SigningItem => ({
  kind: 'request',
  sessionId: value.sessionId,
  request: value,
});
const asSession = (value: SigningSession, ownRequest?: SignRequest): SigningItem => ({
  kind: 'session',
  sessionId: value.sessionId,
  session: value,
  ownRequest,
});

describe('merging requests and sessions', () => {
  it('keeps one item per session, the own session winning and keeping the request', () => {
    const items = mergeSigningItems(
      [
        request({ sessionId: 'a', createdAt: '2026-01-01' }),
        request({ sessionId: 'b', finalized: true, createdAt: '2026-01-03' }),
      ],
      [
        session({ sessionId: 'b', createdAt: '2026-01-03' }),
        session({ sessionId: 'c', createdAt: '2026-01-02' }),
      ],
    );
    expect(items.map((item) => [item.kind, item.sessionId])).toEqual([
      ['session', 'b'],
      ['session', 'c'],
      ['request', 'a'],
    ]);
    const [own] = items;
    expect(own?.kind === 'session' && own.ownRequest?.sessionId).toBe('b');
    // Finalized when either is.
    expect(own?.kind === 'session' && own.session.finalized).toBe(true);
  });
});

describe('closed and needs-signature rules', () => {
  it.each([
    ['an open request', asRequest(request()), false, true],
    ['a finalized request', asRequest(request({ finalized: true })), true, false],
    ['a declined request', asRequest(request({ myStatus: 'DECLINED' })), true, false],
    ['an expired request', asRequest(request({ accessExpired: true })), true, false],
    ['a closed request', asRequest(request({ closed: true })), true, false],
    ['a signed request', asRequest(request({ myStatus: 'SIGNED' })), false, false],
    ['a session in progress', asSession(session({ status: 'IN_PROGRESS' })), false, false],
    ['a session with another status', asSession(session({ status: 'CANCELLED' })), true, false],
    ['a session with its own open request', asSession(session(), request()), false, true],
  ])('%s', (_name, item, closed, needed) => {
    expect([isClosed(item), needsMySignature(item)]).toEqual([closed, needed]);
  });
});

describe('state texts', () => {
  it.each([
    [
      'own open request',
      asSession(session({ participants: people('SIGNED') }), request()),
      'needsSignature',
      'orange',
    ],
    ['finalized session', asSession(session({ finalized: true })), 'finalized', 'green'],
    ['closed session', asSession(session({ status: 'DONE' })), 'closed', 'orange'],
    [
      'all signed',
      asSession(session({ participants: people('SIGNED', 'SIGNED') })),
      'readyToFinalize',
      'green',
    ],
    [
      'some signed',
      asSession(session({ participants: people('SIGNED', 'PENDING') })),
      'signatureCount',
      'yellow',
    ],
    [
      'none signed',
      asSession(session({ participants: people('PENDING', 'VIEWED') })),
      'signatureCount',
      'blue',
    ],
    ['no participants', asSession(session()), 'awaiting', 'blue'],
    [
      'expired access',
      asRequest(request({ accessExpired: true, finalized: true })),
      'accessExpired',
      'orange',
    ],
    ['finalized request', asRequest(request({ finalized: true })), 'finalized', 'green'],
    ['closed request', asRequest(request({ closed: true })), 'closed', 'orange'],
    ['closed after declining', asRequest(request({ closed: true, myStatus: 'DECLINED' })), 'declined', 'red'],
    ['signed', asRequest(request({ myStatus: 'SIGNED' })), 'submitted', 'blue'],
    ['declined', asRequest(request({ myStatus: 'DECLINED' })), 'declined', 'red'],
    ['needs my signature', asRequest(request({ myStatus: 'VIEWED' })), 'needsSignature', 'orange'],
  ])('%s', (_name, item, id, colour) => {
    expect(itemState(item)).toMatchObject({ id, colour });
  });

  it('counts signatures for a session', () => {
    expect(itemState(asSession(session({ participants: people('SIGNED', 'PENDING', 'DECLINED') })))).toEqual({
      id: 'signatureCount',
      colour: 'yellow',
      signed: 1,
      total: 3,
    });
  });

  it('searches the document name with the owner, or "Created by me" for own sessions', () => {
    expect(searchText(asRequest(request()), 'Created by me')).toBe('lease.pdf bob');
    expect(searchText(asSession(session()), 'Created by me')).toBe('lease.pdf created by me');
  });

  it.each([
    [null, 'none'],
    ['2026-01-01T00:00:00Z', 'overdue'],
    ['2027-01-01T00:00:00Z', 'upcoming'],
  ])('due %s groups as %s', (due, group) => {
    expect(dueGroup(asRequest(request({ dueDate: due })), Date.parse('2026-06-01'))).toBe(group);
  });
});

describe('unread marks', () => {
  let store: SeenStore;
  beforeEach(() => {
    localStorage.clear();
    store = new SeenStore(localStorage);
  });

  it('keeps records under the exact key', () => {
    expect(seenKey('42', 'session', 's1')).toBe('tarnwell.signing.seenActivity.["42","session","s1"]');
  });

  it('marks nothing unread without a user id', () => {
    expect(isUnread(store, null, asRequest(request()))).toBe(false);
    expect(isUnread(store, null, asSession(session({ participants: people('SIGNED') })))).toBe(false);
  });

  it.each([
    ['a new notified request', asRequest(request()), true],
    ['a new pending request', asRequest(request({ myStatus: 'PENDING' })), true],
    ['a viewed request', asRequest(request({ myStatus: 'VIEWED' })), false],
    [
      'a finalized request not seen finalized',
      asRequest(request({ finalized: true, myStatus: 'SIGNED' })),
      true,
    ],
    ['a finalized request I declined', asRequest(request({ finalized: true, myStatus: 'DECLINED' })), false],
    [
      'a finalized request whose access expired',
      asRequest(request({ finalized: true, accessExpired: true })),
      false,
    ],
    ['a closed session', asSession(session({ status: 'DONE', participants: people('SIGNED') })), false],
    ['a session with a signature', asSession(session({ participants: people('SIGNED') })), true],
    ['a session with a decline', asSession(session({ participants: people('DECLINED') })), true],
    ['a quiet session', asSession(session({ participants: people('PENDING') })), false],
  ])('%s before viewing: %s', (_name, item, unread) => {
    expect(isUnread(store, '42', item)).toBe(unread);
    recordSeen(store, '42', item);
    expect(isUnread(store, '42', item)).toBe(false);
  });

  it('marks a session again when its signed count grows, and clears it when viewed', () => {
    const first = asSession(session({ participants: people('SIGNED', 'PENDING') }));
    recordSeen(store, '42', first);
    const grown = asSession(session({ participants: people('SIGNED', 'SIGNED') }));
    expect(isUnread(store, '42', grown)).toBe(true);
    recordSeen(store, '42', grown);
    expect(isUnread(store, '42', grown)).toBe(false);
    // Records keep the larger count and the union of decisions.
    recordSeen(store, '42', first);
    expect(store.read(seenKey('42', 'session', 's1'))?.signedCount).toBe(2);
  });

  it('records a session’s own request with it', () => {
    const item = asSession(session(), request());
    expect(isUnread(store, '42', item)).toBe(true);
    recordSeen(store, '42', item);
    expect(store.read(seenKey('42', 'request', 's1'))).not.toBeNull();
    expect(isUnread(store, '42', item)).toBe(false);
  });

  it('keeps a record in memory when storage refuses it', () => {
    const refusing = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota');
      },
    } as unknown as Storage;
    const memoryOnly = new SeenStore(refusing);
    const item = asRequest(request());
    recordSeen(memoryOnly, '42', item);
    expect(isUnread(memoryOnly, '42', item)).toBe(false);
  });

  it('keeps records of different users apart', () => {
    const item = asRequest(request());
    recordSeen(store, '42', item);
    expect(isUnread(store, '7', item)).toBe(true);
  });
});

describe('the signed-in user', () => {
  const token = (payload: object) => `h.${Buffer.from(JSON.stringify(payload)).toString('base64url')}.s`;

  it.each([
    [token({ sub: 'ada@example.org' }), 'ada@example.org'],
    [token({ sub: 17 }), '17'],
    [token({ name: 'no subject' }), null],
    ['opaque-session-token', null],
    ['a.%%%.c', null],
    [null, null],
  ])('%s → %s', (value, expected) => {
    expect(jwtSubject(value)).toBe(expected);
  });
});
