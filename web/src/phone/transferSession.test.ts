// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { TransferSession, type TransferClient, type TransferState } from './transferSession';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(0);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function fakeClient(expiresInMs = 120_000) {
  const files = new Map<string, PhoneFile[]>();
  type PhoneFile = { filename: string; contentType?: string };
  const client = {
    create: vi.fn(async (session: string) => {
      files.set(session, []);
      return { expiresAt: Date.now() + expiresInMs };
    }),
    list: vi.fn(async (session: string) => files.get(session) ?? []),
    download: vi.fn(async (_session: string, filename: string) => new Blob([filename])),
    remove: vi.fn(async (session: string) => void files.delete(session)),
  } satisfies TransferClient;
  return { client, files };
}

function start(client: TransferClient) {
  const received: File[] = [];
  const states: TransferState[] = [];
  const session = new TransferSession(
    (file) => void received.push(file),
    (state) => states.push(state),
    client,
  );
  return { session, received, states, last: () => states[states.length - 1]! };
}

describe('phone transfer session', () => {
  it('hands each new file over once, keeps the session, and counts', async () => {
    const { client, files } = fakeClient();
    const { session, received, last } = start(client);
    await session.start();
    const id = last().sessionId!;
    files.get(id)!.push({ filename: 'a#b.jpg' });
    await vi.advanceTimersByTimeAsync(2_000);
    files.get(id)!.push({ filename: 'two.png', contentType: 'image/png' });
    await vi.advanceTimersByTimeAsync(2_000);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(received.map((file) => [file.name, file.type])).toEqual([
      ['a#b.jpg', 'image/jpeg'],
      ['two.png', 'image/png'],
    ]);
    expect(last().receivedCount).toBe(2);
    expect(client.remove).not.toHaveBeenCalled();
    session.stop();
    expect(client.remove).toHaveBeenCalledWith(id);
  });

  it('counts down, warns in the last minute and replaces an expired session', async () => {
    const { client } = fakeClient(90_000);
    const { session, last } = start(client);
    await session.start();
    const first = last().sessionId;
    await vi.advanceTimersByTimeAsync(29_000);
    expect([last().timeLeftMs, last().expiringSoon]).toEqual([61_000, false]);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(last().expiringSoon).toBe(true);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(last().sessionId).not.toBe(first);
    expect(last().receivedCount).toBe(0);
    expect(client.remove).toHaveBeenCalledWith(first);
    session.stop();
  });

  it('reports a failed creation and a failed poll', async () => {
    const { client } = fakeClient();
    client.create.mockRejectedValueOnce(new Error('down'));
    const failing = start(client);
    await failing.session.start();
    expect(failing.last().error).toBe('create');

    const polled = start(client);
    await polled.session.start();
    client.list.mockRejectedValueOnce(new Error('offline'));
    await vi.advanceTimersByTimeAsync(2_000);
    expect(polled.last().error).toBe('poll');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(polled.last().error).toBeNull();
    polled.session.stop();
  });
});
