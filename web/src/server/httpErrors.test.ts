// @vitest-environment node
import axios, { AxiosError, CanceledError } from 'axios';
import { describe, expect, it } from 'vitest';

import { isAxiosError } from './httpErrors';

describe('isAxiosError', () => {
  it.each([
    ['a failed request', new AxiosError('Request failed with status code 500', 'ERR_BAD_RESPONSE')],
    ['a cancelled request', new CanceledError()],
    ['a plain error', new Error('boom')],
    ['an error marked otherwise', Object.assign(new Error('x'), { isAxiosError: 'yes' })],
    ['a reply-like object', { response: { status: 500 } }],
    ['null', null],
    ['a string', 'Network Error'],
  ])('answers as the library does for %s', (_name, value) => {
    expect(isAxiosError(value)).toBe(axios.isAxiosError(value));
  });
});
