// @vitest-environment node
import { AxiosError, AxiosHeaders, type InternalAxiosRequestConfig } from 'axios';
import { describe, expect, it } from 'vitest';

import { readBlobText } from '../lib/readBlob';
import {
  errorMessage,
  errorMessageWithFallback,
  filesOfReply,
  markFilesOf422,
  passwordFailureText,
  replyFileName,
} from './replyHelpers';

const A = '11111111-2222-4333-8444-555555555555';
const B = 'aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee';

function failed(
  status: number | undefined,
  data?: unknown,
  message = `Request failed with status code ${status}`,
) {
  const config = { headers: new AxiosHeaders() } as InternalAxiosRequestConfig;
  const response = status === undefined ? undefined : { status, statusText: '', data, headers: {}, config };
  return new AxiosError(message, 'ERR_BAD_RESPONSE', config, {}, response);
}

function reply(data: unknown, headers: Record<string, string>) {
  return { data, headers: new AxiosHeaders(headers) };
}

describe('error messages for callers that show their own', () => {
  it.each<[string, unknown, string]>([
    ['a text body', failed(400, 'Bad page range'), 'Bad page range'],
    ['a blank text body', failed(400, '  '), 'Request failed with status code 400'],
    ['a JSON body with a message', failed(500, { message: 'No space left' }), 'No space left'],
    ['a JSON body without one', failed(500, { status: 500 }), 'Request failed with status code 500'],
    [
      'no reply and no message',
      failed(undefined, undefined, ''),
      'There was an error processing your request.',
    ],
    ['a thrown text', 'boom', 'There was an error processing your request.'],
  ])('%s', (_, error, expected) => {
    expect(errorMessage(error)).toBe(expected);
  });

  it('puts the caller text last', () => {
    expect(errorMessageWithFallback(failed(undefined, undefined, ''), 'Rotation failed')).toBe(
      'Rotation failed',
    );
  });
});

describe('markFilesOf422', () => {
  it.each<[string, unknown, string[]]>([
    ['errorFileIds of a JSON body', failed(422, { errorFileIds: [A, B] }), [A, B]],
    ['errorFileIds of a binary body', failed(422, new Blob([JSON.stringify({ errorFileIds: [B] })])), [B]],
    ['UUIDs of a text body, once each', failed(422, `bad ${A} and ${A}, ${B}`), [A, B]],
    ['UUIDs of a JSON body without the list', failed(422, { message: `bad ${B}` }), [B]],
    ['nothing named', failed(422, { message: 'nope' }), []],
    ['another status', failed(409, { errorFileIds: [A] }), []],
  ])('%s', async (_, error, expected) => {
    const seen: string[] = [];
    expect(await markFilesOf422(error, (id) => seen.push(id))).toBe(expected.length > 0);
    expect(seen).toEqual(expected);
  });
});

describe('passwordFailureText', () => {
  it.each<[string, unknown, string]>([
    ['500', failed(500, 'anything'), 'Wrong password'],
    ['400 naming pdf-password', failed(400, new Blob(['{"type":"pdf-password"}'])), 'Wrong password'],
    ['400 saying passworded', failed(400, new Blob(['document is passworded'])), 'Wrong password'],
    [
      '400 typed pdf-password',
      failed(400, new Blob(['x'], { type: 'application/pdf-password' })),
      'Wrong password',
    ],
    ['400 with another text', failed(400, 'Bad request body'), 'Bad request body'],
    ['400 with a blank body', failed(400, ''), 'Request failed with status code 400'],
    ['no message at all', failed(undefined, undefined, ''), 'Could not unlock'],
  ])('%s', async (_, error, expected) => {
    expect(await passwordFailureText(error, 'Wrong password', 'Could not unlock')).toBe(expected);
  });
});

describe('reply file names', () => {
  it.each<[string, string | null]>([
    ['attachment; filename="rotated.pdf"', 'rotated.pdf'],
    ['attachment; filename="../../etc/passwd"', 'passwd'],
    ['attachment; filename="C:\\\\Users\\\\x\\\\out.pdf"', 'out.pdf'],
    ["attachment; filename*=UTF-8''a%0Ab%07.pdf", 'ab.pdf'],
    ['attachment; filename="dir/"', null],
    ['attachment; filename=".."', null],
    ["attachment; filename*=UTF-8''%0A%0D", null],
  ])('%j keeps %j', (header, expected) => {
    expect(replyFileName(reply('', { 'Content-Disposition': header }))).toBe(expected);
  });
});

async function onlyFile(...args: Parameters<typeof filesOfReply>): Promise<File> {
  const files = await filesOfReply(...args);
  expect(files).toHaveLength(1);
  return files[0] as File;
}

describe('filesOfReply', () => {
  const input = new File(['x'], 'report.pdf', { type: 'application/pdf' });

  it('takes the name the server gave and the body type', async () => {
    const file = await onlyFile(
      reply(new Blob(['%PDF'], { type: 'application/pdf' }), {
        'Content-Disposition': 'attachment; filename="rotated.pdf"',
      }),
      { inputs: [input] },
    );
    expect([file.name, file.type, await readBlobText(file)]).toEqual([
      'rotated.pdf',
      'application/pdf',
      '%PDF',
    ]);
  });

  it('types an untyped body by the Content-Type header', async () => {
    const file = await onlyFile(
      reply(new Uint8Array([1, 2]).buffer, {
        'Content-Disposition': 'attachment; filename=out.zip',
        'Content-Type': 'application/zip',
      }),
      { inputs: [input] },
    );
    expect([file.name, file.type, file.size]).toEqual(['out.zip', 'application/zip', 2]);
  });

  it.each<[string, readonly File[], string]>([
    ['without a name, the prefix and the input name', [input], 'rotated_report.pdf'],
    ['without inputs, result.pdf', [], 'rotated_result.pdf'],
  ])('%s', async (_, inputs, name) => {
    const file = await onlyFile(reply(new Blob(['z']), {}), { inputs, prefix: 'rotated_' });
    expect([file.name, file.type]).toEqual([name, 'application/octet-stream']);
  });

  it('falls back to the default name when the server name has nothing usable', async () => {
    const file = await onlyFile(
      reply(new Blob(['z']), { 'Content-Disposition': 'attachment; filename="sub/"' }),
      { inputs: [input], prefix: 'p_' },
    );
    expect(file.name).toBe('p_report.pdf');
  });

  it("lets the caller's handler decide", async () => {
    const made = new File(['a'], 'a.pdf');
    expect(
      await filesOfReply(reply(new Blob(['z']), {}), { inputs: [input], handler: () => [made, made] }),
    ).toEqual([made, made]);
  });
});
