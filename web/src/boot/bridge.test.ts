import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { currentWindowLabel, invokeCommand, listenShellEvent } from './bridge';

describe('shell bridge', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge({ label: 'main-2', responses: { echo: { value: { ok: true } } } });
  });
  afterEach(removeFakeBridge);

  it('passes name and arguments through and answers the result or the error text', async () => {
    await expect(invokeCommand('echo', { fileIds: ['a'] })).resolves.toEqual({ ok: true });
    expect(fake.callsOf('echo')[0]?.args).toEqual({ fileIds: ['a'] });
    await expect(invokeCommand('missing')).rejects.toBe('Command missing not found');
    await expect(invokeCommand('echo')).resolves.toBeTruthy();
    expect(fake.callsOf('echo')[1]?.args).toEqual({});
  });

  it('hands the bridge the bytes of a Blob or File, never the Blob itself', async () => {
    for (const blob of [new Blob([new Uint8Array([1, 2, 255])]), new File(['%PDF'], 'a.pdf')]) {
      await invokeCommand('echo', blob);
      const sent = fake.callsOf('echo').at(-1)?.args;
      expect(sent).toBeInstanceOf(Uint8Array);
      expect(Array.from(sent as Uint8Array)).toEqual(
        blob instanceof File ? [0x25, 0x50, 0x44, 0x46] : [1, 2, 255],
      );
    }
  });

  it('rejects instead of throwing when the page has no bridge', async () => {
    removeFakeBridge();
    await expect(invokeCommand('echo')).rejects.toThrow('desktop bridge is not available');
  });

  it.each([
    [undefined, { kind: 'Any' }],
    ['main-3', { kind: 'AnyLabel', label: 'main-3' }],
  ])('listens with target %s and stops on unsubscribe', async (target, expected) => {
    const handler = vi.fn();
    const unsubscribe = await listenShellEvent('files-changed', handler, { target });
    const listen = fake.callsOf('plugin:event|listen')[0]?.args as Record<string, unknown>;
    expect(listen).toMatchObject({ event: 'files-changed', target: expected });
    expect(typeof listen.handler).toBe('number');

    fake.emit('files-changed', ['x']);
    expect(handler).toHaveBeenCalledWith(expect.objectContaining({ event: 'files-changed', payload: ['x'] }));

    await unsubscribe();
    await unsubscribe();
    expect(fake.callsOf('plugin:event|unlisten')).toHaveLength(1);
    expect(fake.callsOf('plugin:event|unlisten')[0]?.args).toMatchObject({ event: 'files-changed' });
    expect(fake.emit('files-changed')).toBe(0);
  });

  it('names the own window from the bridge metadata', () => {
    expect(currentWindowLabel()).toBe('main-2');
  });
});
