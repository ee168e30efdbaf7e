// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { noReply, replyWith } from '../../server/testReplies';
import { bytesToBase64, ENCODE_CHARCODES_PATH, requestCharcodesFromServer } from './serverRequest';

const request = { pdfBase64: 'JVBERi0=', pageIndex: 2, locatorChar: 'Z', fontName: 'Inter', text: 'Zq' };

describe('char-code server request', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:4242', error: null }));
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
    vi.restoreAllMocks();
  });

  it('posts the request quietly and reads codes and missing characters', async () => {
    const adapter = vi.fn(replyWith(200, { charcodes: [61], missing: ['q'] }));
    httpClient.defaults.adapter = adapter;
    expect(await requestCharcodesFromServer(request)).toEqual({ charcodes: [61], missing: ['q'] });
    const config = adapter.mock.calls[0]?.[0];
    expect(config?.url).toBe(ENCODE_CHARCODES_PATH);
    expect(config?.method).toBe('post');
    expect(config?.suppressErrorToast).toBe(true);
    expect(config?.skipAuthRedirect).toBe(true);
    expect(JSON.parse(String(config?.data))).toEqual(request);
  });

  it.each([
    ['a 401', replyWith(401, { error: 'Unauthorized' })],
    ['a server error', replyWith(500, { error: 'boom' })],
    ['an error in the answer', replyWith(200, { error: 'font not found' })],
    ['no connection', noReply],
  ])('counts %s as a failed request, without throwing', async (_name, adapter) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    httpClient.defaults.adapter = adapter;
    expect(await requestCharcodesFromServer(request)).toBeNull();
  });

  it('encodes bytes as base64 in slices', () => {
    const bytes = new Uint8Array(70_000).map((_, i) => i % 251);
    expect(atob(bytesToBase64(bytes)).length).toBe(70_000);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
    const everyByte = Uint8Array.from({ length: 256 }, (_, i) => 255 - i);
    expect(bytesToBase64(everyByte)).toBe(Buffer.from(everyByte).toString('base64'));
    expect(bytesToBase64(new TextEncoder().encode('%PDF-'))).toBe('JVBERi0=');
  });
});
