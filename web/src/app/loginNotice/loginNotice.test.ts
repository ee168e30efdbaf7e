// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { hashText, noticeIdentity, shouldAskForNotice, shouldShowNotice } from './loginNotice';

describe('administrator notice', () => {
  it.each([
    ['', '45h'],
    ['abc', '3772q3'],
    // Long enough to wrap around 32 bits many times.
    ['eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1c2VyIn0.sig', 'vh6fpg'],
  ])('hashes %j to %s', (text, hash) => expect(hashText(text)).toBe(hash));

  it.each([
    [false, null, null, 'anon'],
    [true, 'abc', 'u1', 'jwt:3772q3'],
    [true, null, 'u1', 'user:u1'],
    [true, null, null, 'session'],
  ])('identity with sign-in %s, token %s, user %s is %s', (enabled, token, user, identity) => {
    expect(noticeIdentity(enabled, token, user)).toBe(identity);
  });

  it.each([
    [false, false, true],
    [true, false, false],
    [true, true, true],
  ])('asks with sign-in %s and signed in %s: %s', (enabled, signedIn, asked) => {
    expect(shouldAskForNotice(enabled, signedIn)).toBe(asked);
  });

  const notice = { enabled: true, content: '**Be nice**' };
  it.each([
    ['an enabled notice with sign-in', notice, true, 'jwt:1', null, true],
    ['a disabled notice', { ...notice, enabled: false }, true, 'jwt:1', null, false],
    ['blank content', { ...notice, content: '  \n' }, true, 'jwt:1', null, false],
    ['no answer', null, true, 'jwt:1', null, false],
    ['anonymous without showInAnonymousMode', notice, false, 'anon', null, false],
    [
      'anonymous with showInAnonymousMode',
      { ...notice, showInAnonymousMode: true },
      false,
      'anon',
      null,
      true,
    ],
    ['accepted by this identity', notice, true, 'jwt:1', 'jwt:1', false],
    ['accepted by another identity', notice, true, 'jwt:2', 'jwt:1', true],
  ])('%s', (_name, answer, signInEnabled, identity, accepted, shown) => {
    expect(shouldShowNotice(answer, signInEnabled, identity, accepted)).toBe(shown);
  });
});
