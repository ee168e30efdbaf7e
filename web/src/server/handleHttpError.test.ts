import { AxiosHeaders } from 'axios';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { attachToastStore, ToastStore } from '../ui/toasts/toastStore';
import { apiClient } from './apiClient';
import { resetBackendStatusForTests, setBackendStatus } from './backendStatus';
import { resetBootstrapForTests } from './bootstrapBackend';
import { handleHttpError, isGenericMessage, resetHttpErrorStateForTests } from './handleHttpError';
import { noReply, replyWith } from './testReplies';

const A = '11111111-2222-4333-8444-555555555555';
const B = 'aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee';

describe('handleHttpError', () => {
  let toasts: ToastStore;
  let detach: () => void;
  let marked: string[][];
  const onMark = (event: Event) => marked.push((event as CustomEvent<{ fileIds: string[] }>).detail.fileIds);

  beforeEach(() => {
    vi.useFakeTimers();
    resetHttpErrorStateForTests();
    resetBootstrapForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    toasts = new ToastStore();
    detach = attachToastStore(toasts);
    marked = [];
    window.addEventListener('files:markError', onMark);
  });
  afterEach(() => {
    window.removeEventListener('files:markError', onMark);
    detach();
    resetBackendStatusForTests();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const shown = () => toasts.getToasts().map(({ title, body }) => ({ title, body }));

  it.each([
    ['no reply', noReply, 'Network error', 'There was an error processing your request.'],
    [
      '500 with a generic text',
      replyWith(500, '500 Internal Server Error'),
      'Server error',
      'There was an error processing your request.',
    ],
    ['404 with a message', replyWith(404, { message: 'No such tool' }), 'Request error', 'No such tool'],
    ['403 with a text body', replyWith(403, 'Not for you'), 'Request error', 'Not for you'],
    [
      '302 answered as failure',
      replyWith(302, ''),
      'Request failed',
      'There was an error processing your request.',
    ],
    [
      '422 with a generic body',
      replyWith(422, '{}'),
      'Request error',
      'Process failed due to invalid/corrupted file(s)',
    ],
    [
      'a binary JSON body',
      replyWith(400, new TextEncoder().encode('{"message":"Bad page range"}').buffer),
      'Request error',
      'Bad page range',
    ],
    ['a long body', replyWith(400, 'x'.repeat(1000)), 'Request error', `${'x'.repeat(400)}…`],
    [
      'an encrypted PDF',
      replyWith(500, { message: 'PDF contains an encryption dictionary' }),
      'Server error',
      'This PDF is encrypted. Please unlock it using the Unlock PDF Forms tool.',
    ],
    [
      'a wrong password',
      replyWith(
        400,
        'The PDF document is passworded and either the password was not provided or was incorrect',
      ),
      'Request error',
      'The PDF password is incorrect or not provided.',
    ],
  ])('%s gives one toast with its title and text', async (_case, adapter, title, body) => {
    await expect(apiClient.get('/api/v1/x', { adapter })).rejects.toBeTruthy();
    expect(shown()).toEqual([{ title, body }]);
  });

  it('marks the files of a 422 once and stays quiet on the same address for 1.5 s', async () => {
    const adapter = replyWith(422, { errorFileIds: [A, B] });
    await expect(apiClient.post('/api/v1/merge', null, { adapter })).rejects.toBeTruthy();
    expect(marked).toEqual([[A, B]]);
    expect(shown()).toEqual([
      { title: 'Request error', body: 'Process failed due to invalid/corrupted file(s)' },
    ]);

    vi.advanceTimersByTime(1_000);
    await expect(
      apiClient.post('/api/v1/merge', null, { adapter: replyWith(500, 'other') }),
    ).rejects.toBeTruthy();
    await expect(apiClient.post('/api/v1/merge', null, { adapter })).rejects.toBeTruthy();
    expect(marked).toHaveLength(1);
    expect(toasts.getToasts()).toHaveLength(1);
    expect(toasts.getToasts()[0]?.count).toBeUndefined();

    vi.advanceTimersByTime(600);
    await expect(apiClient.post('/api/v1/merge', null, { adapter })).rejects.toBeTruthy();
    expect(marked).toHaveLength(2);
  });

  it('finds failed files as UUIDs in a text body', async () => {
    await expect(
      apiClient.post('/api/v1/x', null, { adapter: replyWith(409, `bad ${A} and ${A}, ${B}`) }),
    ).rejects.toBeTruthy();
    expect(marked).toEqual([[A, B]]);
  });

  it('names files that can no longer be read when a form upload got no reply', async () => {
    vi.useRealTimers();
    const broken = new File(['x'], 'gone.pdf');
    vi.spyOn(broken, 'slice').mockImplementation(() => {
      throw new Error('NotReadableError');
    });
    const form = new FormData();
    form.append('fileInput', new File(['ok'], 'fine.pdf'));
    form.append('fileInput', broken);
    const failure = await noReply({ url: '/api/v1/x', data: form, headers: new AxiosHeaders() }).catch(
      (error: unknown) => error,
    );
    await handleHttpError(failure);
    expect(shown()).toEqual([
      {
        title: "Couldn't read the file",
        body: 'gone.pdf can no longer be read. It may have been moved, edited or deleted since you opened it. Open it again and try once more.',
      },
    ]);
  });

  it('shows nothing for a silenced request, even for a 401', async () => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign, pathname: '/merge' });
    for (const status of [401, 500]) {
      await expect(
        apiClient.get('/api/v1/x', { adapter: replyWith(status, 'no'), suppressErrorToast: true }),
      ).rejects.toBeTruthy();
    }
    expect(shown()).toEqual([]);
    expect(assign).not.toHaveBeenCalled();
  });

  it('sends a 401 to the sign-in page once, keeping the return path', async () => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({
      ...window.location,
      assign,
      pathname: '/merge',
      search: '?x=1',
    });
    window.localStorage.setItem('tarnwell_jwt', 'token');
    await expect(apiClient.get('/api/v1/x', { adapter: replyWith(401, '') })).rejects.toBeTruthy();
    await expect(apiClient.get('/api/v1/x', { adapter: replyWith(401, '') })).rejects.toBeTruthy();
    expect(assign).toHaveBeenCalledTimes(1);
    expect(assign).toHaveBeenCalledWith('/login?expired=true&from=%2Fmerge%3Fx%3D1');
    expect(window.sessionStorage.getItem('tarnwell_post_login_path')).toBe('/merge?x=1');
    expect(shown()).toEqual([]);
    window.localStorage.clear();
    window.sessionStorage.clear();
  });

  it('reports a failed bootstrap as a network error with its message', async () => {
    resetBackendStatusForTests();
    const warn = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await expect(apiClient.get('/api/v1/x')).rejects.toThrow('desktop bridge is not available');
    expect(shown()).toEqual([
      { title: 'Network error', body: 'The desktop bridge is not available in this page' },
    ]);
    warn.mockRestore();
  });

  it.each([
    ['', true],
    ['  {} ', true],
    ['[]', true],
    ['Request failed with status code 500', true],
    ['NETWORK ERROR', true],
    ['500 Internal', true],
    ['404', true],
    ['5000 pages', false],
    ['399 reasons', false],
    ['Bad page range', false],
  ])('message %j is generic: %s', (message, generic) => {
    expect(isGenericMessage(message)).toBe(generic);
  });
});
