import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { getBackendStatus, resetBackendStatusForTests } from './backendStatus';
import { bootstrapBackend, resetBootstrapForTests } from './bootstrapBackend';

describe('bootstrapBackend', () => {
  let fake: FakeBridge;
  let fetchMock: ReturnType<typeof vi.fn>;

  beforeEach(() => {
    vi.useFakeTimers();
    fake = installFakeBridge({ responses: { start_backend: { value: 'Backend started' } } });
    fetchMock = vi.fn().mockResolvedValue(new Response('{}', { status: 200 }));
    vi.stubGlobal('fetch', fetchMock);
    resetBackendStatusForTests();
    resetBootstrapForTests();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    removeFakeBridge();
  });

  it('shares one attempt between concurrent callers and keeps the healthy address', async () => {
    fake.respond('get_backend_port', { sequence: [{ value: null }, { value: null }, { value: 8123 }] });
    fetchMock
      .mockRejectedValueOnce(new TypeError('refused'))
      .mockResolvedValueOnce(new Response('', { status: 503 }));
    const first = bootstrapBackend();
    const second = bootstrapBackend();
    expect(getBackendStatus().status).toBe('starting');

    await vi.advanceTimersByTimeAsync(5_000);
    await expect(first).resolves.toBe('http://127.0.0.1:8123');
    await expect(second).resolves.toBe('http://127.0.0.1:8123');
    expect(fake.callsOf('start_backend')).toHaveLength(1);
    expect(fake.callsOf('get_backend_port')).toHaveLength(3);
    expect(fetchMock).toHaveBeenCalledTimes(3);
    expect(fetchMock).toHaveBeenCalledWith('http://127.0.0.1:8123/api/v1/config/app-config', {
      cache: 'no-store',
    });
    expect(getBackendStatus()).toEqual({ status: 'healthy', baseUrl: 'http://127.0.0.1:8123', error: null });

    await expect(bootstrapBackend()).resolves.toBe('http://127.0.0.1:8123');
    expect(fake.callsOf('start_backend')).toHaveLength(1);
  });

  it('leaves a late port only the rest of the shared 120 s for the health poll', async () => {
    let portCalls = 0;
    fake.handle('get_backend_port', () => (Date.now() - start >= 119_000 ? 9000 : (portCalls++, null)));
    fetchMock.mockResolvedValue(new Response('', { status: 503 }));
    const start = Date.now();
    const attempt = bootstrapBackend();
    const outcome = attempt.catch((error: Error) => error);

    await vi.advanceTimersByTimeAsync(118_900);
    expect(fetchMock).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1_600);
    const error = await outcome;
    expect((error as Error).message).toBe('The local backend did not answer in time.');
    expect(fetchMock.mock.calls.length).toBeGreaterThanOrEqual(1);
    expect(fetchMock.mock.calls.length).toBeLessThanOrEqual(3);
    expect(portCalls).toBeGreaterThan(200);
  });

  it.each([
    [
      'start_backend rejects',
      { start_backend: { error: 'Java runtime not found' } },
      'Java runtime not found',
    ],
    [
      'no port arrives',
      { get_backend_port: { value: null } },
      'The local backend did not report a port in time.',
    ],
  ])('fails when %s, then starts a new attempt on the next call', async (_case, responses, message) => {
    for (const [cmd, response] of Object.entries(responses)) fake.respond(cmd, response);
    const outcome = bootstrapBackend().catch((error: Error) => error);
    await vi.advanceTimersByTimeAsync(121_000);
    expect(((await outcome) as Error).message).toBe(message);
    expect(getBackendStatus()).toEqual({ status: 'unhealthy', baseUrl: null, error: message });

    fake.respond('start_backend', { value: 'ok' });
    fake.respond('get_backend_port', { value: 7000 });
    const retry = bootstrapBackend();
    expect(getBackendStatus().status).toBe('starting');
    await vi.advanceTimersByTimeAsync(10);
    await expect(retry).resolves.toBe('http://127.0.0.1:7000');
    expect(fake.callsOf('start_backend').length).toBe(2);
  });

  it.each([
    ['no runtime', '❌ Bundled JRE not found at: "/opt/vasten-quire/runtime/jre/bin/java"'],
    ['no archive', 'No backend JAR found in libs directory.'],
    [
      'no libs folder',
      'Failed to read libs directory: No such file or directory. Make sure the JAR is copied to libs/',
    ],
  ])('remembers a server that is not installed (%s) and asks the shell no more', async (_case, text) => {
    fake.respond('start_backend', { error: text });
    await expect(bootstrapBackend()).rejects.toThrow(text);
    expect(getBackendStatus()).toEqual({
      status: 'unhealthy',
      baseUrl: null,
      error: text,
      notInstalled: true,
    });

    await expect(bootstrapBackend()).rejects.toThrow(text);
    expect(getBackendStatus().status).toBe('unhealthy');
    expect(fake.callsOf('start_backend')).toHaveLength(1);
  });
});
