import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { copyFileAndScan, copyFilePart, MAX_IN_MEMORY_PART_BYTES } from '../lib/copyFilePart';
import { apiClient, detachFileParts } from './apiClient';
import { httpClient } from './httpClient';
import { resetBackendStatusForTests, setBackendStatus } from './backendStatus';
import { BROWSER_ID_KEY } from './browserId';
import { reportFileRunFailure, reportRemovedFiles } from './fileRunEvents';
import { replyWith } from './testReplies';

describe('apiClient', () => {
  beforeEach(() => setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:4242', error: null }));
  afterEach(() => {
    resetBackendStatusForTests();
    window.localStorage.clear();
    vi.restoreAllMocks();
  });

  it('sends to the server with credentials and one stored browser id', async () => {
    const adapter = vi.fn(replyWith(200, { ok: true }));
    await apiClient.get('/api/v1/config/app-config', { adapter });
    await apiClient.get('/api/v1/config/app-config', { adapter });
    const [first, second] = adapter.mock.calls.map(([config]) => config);
    expect(first?.baseURL).toBe('http://127.0.0.1:4242');
    expect(first?.withCredentials).toBe(true);
    const id = first?.headers.get('X-Browser-Id');
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    expect(second?.headers.get('X-Browser-Id')).toBe(id);
    expect(window.localStorage.getItem(BROWSER_ID_KEY)).toBe(id);
  });

  it('uses a fresh session id per request when storage is blocked', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('blocked');
    });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const adapter = vi.fn(replyWith(200, {}));
    await apiClient.get('/a', { adapter });
    await apiClient.get('/a', { adapter });
    const ids = adapter.mock.calls.map(([config]) => String(config.headers.get('X-Browser-Id')));
    expect(ids[0]).toMatch(/^session_/);
    expect(ids[1]).toMatch(/^session_/);
    expect(ids[0]).not.toBe(ids[1]);
  });

  it('copies file parts into memory, except the very large ones', async () => {
    const small = Object.assign(new File(['abc'], 'a.pdf', { type: 'application/pdf', lastModified: 5 }), {
      filePath: '/disk/a.pdf',
    });
    const huge = new File(['x'], 'huge.pdf');
    Object.defineProperty(huge, 'size', { value: MAX_IN_MEMORY_PART_BYTES + 1 });
    const form = new FormData();
    form.append('fileInput', small);
    form.append('fileInput', huge);
    form.append('pageNumbers', '1-3');

    const copy = await detachFileParts(form);
    const parts = copy.getAll('fileInput') as File[];
    expect(copy.get('pageNumbers')).toBe('1-3');
    expect(parts[0]).not.toBe(small);
    expect([parts[0]?.name, parts[0]?.type, parts[0]?.lastModified, parts[0]?.size]).toEqual([
      'a.pdf',
      'application/pdf',
      5,
      3,
    ]);
    expect(((await copyFilePart(small)) as File & { filePath?: string }).filePath).toBe('/disk/a.pdf');
    expect(parts[1]?.name).toBe('huge.pdf');
    expect(parts[1]?.size).toBe(MAX_IN_MEMORY_PART_BYTES + 1);
  });

  it('sends a file copied when it was added as it stands, without copying it again', async () => {
    const { file: added } = await copyFileAndScan(
      new File(['%PDF-1.7'], 'b.pdf', { type: 'application/pdf' }),
    );
    const form = new FormData();
    form.append('fileInput', added);
    expect((await detachFileParts(form)).get('fileInput')).toBe(added);
    expect(await copyFilePart(added)).toBe(added);
  });
});

describe('file run reports', () => {
  beforeEach(() => setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:4242', error: null }));
  afterEach(() => {
    resetBackendStatusForTests();
    vi.restoreAllMocks();
  });

  it('posts a failure with the reply error code, silently', async () => {
    const posted = vi.fn(replyWith(200, {}));
    vi.spyOn(httpClient.defaults, 'adapter', 'get').mockReturnValue(posted);
    const failure = Object.assign(new Error('Request failed'), {
      isAxiosError: true,
      response: { status: 422, data: '{"errorCode":"E004"}' },
    });
    await reportFileRunFailure({ operation: 'merge', error: failure, fileIds: ['f1'] });
    const config = posted.mock.calls[0]![0];
    expect(config.url).toBe('/api/v1/file-run-events/reports');
    expect(config.suppressErrorToast).toBe(true);
    expect(JSON.parse(config.data as string)).toEqual({
      operation: 'merge',
      errorCode: 'E004',
      fileIds: ['f1'],
      detail: 'Request failed',
    });
  });

  it.each([
    ['a blank operation', { operation: ' ', error: new Error('x') }],
    ['a cancelled run', { operation: 'merge', error: { code: 'ERR_CANCELED' } }],
    ['a cancelled cause', { operation: 'merge', error: { cause: { name: 'CanceledError' } } }],
  ])('sends nothing for %s', async (_case, report) => {
    const posted = vi.fn(replyWith(200, {}));
    vi.spyOn(httpClient.defaults, 'adapter', 'get').mockReturnValue(posted);
    await reportFileRunFailure({ ...report, fileIds: [] });
    expect(posted).not.toHaveBeenCalled();
  });

  it('warns when the server rejects a report and ignores other failures', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(httpClient.defaults, 'adapter', 'get').mockReturnValue(
      replyWith(400, { detail: 'unknown file' }),
    );
    await reportFileRunFailure({ operation: 'merge', error: new Error('x'), fileIds: [] });
    expect(warn).toHaveBeenCalledWith(
      'The failure report for merge was rejected by the server:',
      'unknown file',
    );
    vi.spyOn(httpClient.defaults, 'adapter', 'get').mockReturnValue(replyWith(500, 'down'));
    await expect(reportRemovedFiles(['a', ' ', 'b'])).resolves.toBeUndefined();
  });

  it('reports removed files only when there are ids', async () => {
    const posted = vi.fn(replyWith(200, {}));
    vi.spyOn(httpClient.defaults, 'adapter', 'get').mockReturnValue(posted);
    await reportRemovedFiles([' ', '']);
    expect(posted).not.toHaveBeenCalled();
    await reportRemovedFiles(['a', ' ', 'b']);
    expect(JSON.parse(posted.mock.calls[0]![0].data as string)).toEqual({ fileIds: ['a', 'b'] });
  });
});
