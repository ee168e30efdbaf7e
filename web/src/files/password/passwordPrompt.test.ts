// @vitest-environment node
import { AxiosError, AxiosHeaders } from 'axios';
import { describe, expect, it } from 'vitest';

import type { TarnwellFileStub } from '../model/types';
import { PromptQueue } from './promptQueue';
import { unlockErrorMessage } from './removePassword';

const locked = (id: string, fields: Partial<TarnwellFileStub> = {}): TarnwellFileStub => ({
  id,
  name: `${id}.pdf`,
  versionNumber: 1,
  processedFile: { pages: [], isEncrypted: true },
  ...fields,
});

function workbench(queue: PromptQueue, stubs: TarnwellFileStub[]) {
  queue.workbenchChanged(
    stubs.map((stub) => stub.id),
    Object.fromEntries(stubs.map((stub) => [stub.id, stub])),
  );
}

describe('PromptQueue', () => {
  it('asks once per encrypted upload, never for versions, plain or suppressed files', () => {
    const queue = new PromptQueue(new Set(['quiet']));
    const files = [
      locked('a'),
      locked('v2', { versionNumber: 2 }),
      { id: 'plain', versionNumber: 1 },
      locked('quiet'),
      locked('b'),
    ];
    workbench(queue, files);
    expect(queue.getState()).toMatchObject({ activeId: 'a', queue: ['b'] });
    queue.skip();
    expect(queue.getState()).toMatchObject({ activeId: 'b', queue: [] });
    workbench(queue, files);
    workbench(queue, [...files, locked('c')]);
    expect(queue.getState()).toMatchObject({ activeId: 'b', queue: ['c'] });
  });

  it('drops an active file that leaves the workbench and clears the password on a change of file', () => {
    const queue = new PromptQueue(new Set());
    workbench(queue, [locked('a'), locked('b')]);
    queue.setPassword('typed');
    workbench(queue, [locked('b')]);
    expect(queue.getState()).toMatchObject({ activeId: 'b', password: '', queue: [] });
  });

  it('opens a skipped file on request, sending the active one to the front of the queue', () => {
    const queue = new PromptQueue(new Set());
    workbench(queue, [locked('a'), locked('b'), locked('c')]);
    queue.skip();
    expect(queue.getState().activeId).toBe('b');
    queue.open('a');
    expect(queue.getState()).toMatchObject({ activeId: 'a', queue: ['b', 'c'] });
  });

  it('keeps the first failure of "Use for all" active and the others queued', () => {
    const queue = new PromptQueue(new Set());
    workbench(queue, [locked('a'), locked('b'), locked('c')]);
    queue.keepFailures(['b', 'c'], 'Wrong password for: b.pdf, c.pdf');
    expect(queue.getState()).toMatchObject({
      activeId: 'b',
      queue: ['c'],
      busy: false,
      error: 'Wrong password for: b.pdf, c.pdf',
    });
  });
});

function replyError(status: number, data: unknown): AxiosError {
  const error = new AxiosError('Request failed');
  error.response = { status, data, statusText: '', headers: {}, config: { headers: new AxiosHeaders() } };
  return error;
}

describe('unlockErrorMessage', () => {
  it.each([
    ['a 500', replyError(500, new Blob(['{"message":"boom"}'])), 'Incorrect password'],
    [
      'a 400 naming pdf-password',
      replyError(400, new Blob(['{"message":"error.pdf-password"}'])),
      'Incorrect password',
    ],
    ['a 400 saying passworded', replyError(400, 'The file is passworded'), 'Incorrect password'],
    ['another 400', replyError(400, new Blob(['{"message":"Not a PDF"}'])), 'Not a PDF'],
    ['a 413 with plain text', replyError(413, 'Too large'), 'Too large'],
    ['a network error', new Error('Network Error'), 'Network Error'],
    ['anything else', 'weird', 'An error occurred while removing the password from the PDF.'],
  ])('%s', async (_case, error, expected) => {
    expect(await unlockErrorMessage(error)).toBe(expected);
  });
});
