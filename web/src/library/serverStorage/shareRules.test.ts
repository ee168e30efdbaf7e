// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { classifyShareTarget, phoneAddress, shareLinkUrl } from './shareRules';

describe('share targets', () => {
  it.each([
    ['ann@example.com', 'email'],
    ['a+b', 'username'],
    ['bo', 'invalid'],
    ['x'.repeat(51), 'invalid'],
    ['ann smith', 'invalid'],
    ['ALL_USERS', 'invalid'],
    ['anonymousUser', 'invalid'],
    ['ann@host', 'username'],
    ['a@b.c d', 'invalid'],
  ])('%s is %s', (text, kind) => {
    expect(classifyShareTarget(text)).toBe(kind);
  });
});

describe('addresses', () => {
  const base = 'http://127.0.0.1:5173/app';
  it.each([
    ['tok', 'https://pdf.example/', 'https://pdf.example/share/tok'],
    ['a/b', undefined, 'http://127.0.0.1:5173/app/share/a%2Fb'],
    ['tok', 'javascript:alert(1)', 'http://127.0.0.1:5173/app/share/tok'],
  ])('a link for %s with %s', (token, frontendUrl, expected) => {
    expect(shareLinkUrl(token, frontendUrl, base)).toBe(expected);
  });

  it.each([
    [null, 'https://pdf.example/base/', 'https://pdf.example/base/mobile-scanner?session=s1'],
    [
      'http://10.0.0.5:8080',
      'https://pdf.example/base',
      'http://10.0.0.5:8080/app/mobile-scanner?session=s1',
    ],
    ['ftp://nope', undefined, 'http://127.0.0.1:5173/app/mobile-scanner?session=s1'],
  ])('a phone address with server_url %s and frontendUrl %s', (serverUrl, frontendUrl, expected) => {
    expect(phoneAddress('mobile-scanner', 's1', serverUrl, frontendUrl, base)).toBe(expected);
  });
});
