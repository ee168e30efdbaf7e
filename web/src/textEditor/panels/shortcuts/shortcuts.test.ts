import { describe, expect, it } from 'vitest';

import { isTypingTarget } from '../../../services/keyboard/keyDispatcher';
import { pastedText } from './clipboard';

describe('pasted text', () => {
  it.each([
    ['line breaks of any platform become newlines', 'a\r\nb\rc', false, 'a\nb\nc'],
    ['kept as it is without Shift', '\n\n  text  \n\n', false, '\n\n  text  \n\n'],
    ['with Shift, blank lines and spaces at both ends go', '\r\n\r\n  two\nlines \n\n', true, 'two\nlines'],
  ])('%s', (_, raw, trim, expected) => {
    expect(pastedText(raw, trim)).toBe(expected);
  });
});

describe('where the editor keys stand aside', () => {
  const inside = (html: string, selector: string) => {
    document.body.innerHTML = html;
    return document.querySelector(selector);
  };
  it.each([
    ['a text field', '<input id="t">', '#t', true],
    ['a select', '<select id="t"></select>', '#t', true],
    [
      'a run box being typed into',
      '<div contenteditable="plaintext-only"><span id="t">x</span></div>',
      '#t',
      true,
    ],
    ['the page itself', '<div id="t"></div>', '#t', false],
  ])('%s', (_, html, selector, expected) => {
    expect(isTypingTarget(inside(html, selector))).toBe(expected);
  });
});
