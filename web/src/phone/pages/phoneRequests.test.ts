// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { checkSession, sendToSession, sessionFromQuery } from './phoneRequests';

const answer = (status: number, body: unknown) =>
  vi.fn(async () => new Response(JSON.stringify(body), { status })) as unknown as typeof fetch;

describe('phone session requests', () => {
  it('reads the session from the query', () => {
    expect(sessionFromQuery('?session=abc-1')).toBe('abc-1');
    expect(sessionFromQuery('?session=')).toBeNull();
    expect(sessionFromQuery('')).toBeNull();
  });

  it.each([
    ['a live session', answer(200, { valid: true }), 'valid'],
    ['an expired session', answer(200, { valid: false }), 'expired'],
    ['an unknown session', answer(404, { message: 'Session not found' }), 'notFound'],
    ['a reply without a verdict', answer(200, {}), 'notFound'],
    [
      'no answer',
      vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))) as unknown as typeof fetch,
      'unreachable',
    ],
  ])('checks %s', async (_case, fetcher, expected) => {
    expect(await checkSession('s 1/2', fetcher)).toBe(expected);
  });

  it('needs a session before asking the server', async () => {
    const fetcher = answer(200, { valid: true });
    expect(await checkSession(null, fetcher)).toBe('missing');
    expect(fetcher).not.toHaveBeenCalled();
  });

  it('puts the session in the path as one segment and sends every file as "files"', async () => {
    const fetcher = answer(200, { success: true });
    await checkSession('../x#y', fetcher);
    const files = [new File(['a'], 'scan-1-0.jpg'), new File(['b'], 'scan-1-1.jpg')];
    expect(await sendToSession('../x#y', files, fetcher)).toBe(true);
    const calls = vi.mocked(fetcher).mock.calls;
    expect(calls[0]![0]).toBe('/api/v1/mobile-scanner/validate-session/..%2Fx%23y');
    expect(calls[1]![0]).toBe('/api/v1/mobile-scanner/upload/..%2Fx%23y');
    const form = calls[1]![1]!.body as FormData;
    expect((form.getAll('files') as File[]).map((file) => file.name)).toEqual([
      'scan-1-0.jpg',
      'scan-1-1.jpg',
    ]);
    expect(await sendToSession('s', files, answer(410, {}))).toBe(false);
  });
});
