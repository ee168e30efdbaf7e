import { cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { usePageKeyboard } from './usePageKeyboard';

afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
});

function handlers() {
  return { undo: vi.fn(), redo: vi.fn(), deleteSelected: vi.fn(), zoom: vi.fn() };
}

/** An element of the given markup in the page, to send keys to. */
function focusTarget(markup: string): Element {
  const host = document.createElement('div');
  host.innerHTML = markup;
  document.body.append(host);
  return host.querySelector('[data-target]') ?? host.firstElementChild!;
}

function press(target: Element, key: string, options: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...options });
  target.dispatchEvent(event);
  return event;
}

describe('page editor keys', () => {
  it.each([
    ['the page itself', '<div data-target></div>'],
    ["a tile's checkbox, focused by the click that selected it", '<input type="checkbox" data-target />'],
    ['a toolbar button', '<button data-target>Rotate</button>'],
  ])('reach the editor from %s', (_where, markup) => {
    const keys = handlers();
    renderHook(() => usePageKeyboard(keys));
    const target = focusTarget(markup);
    expect(press(target, 'Delete').defaultPrevented).toBe(true);
    press(target, 'Backspace');
    press(target, 'z', { ctrlKey: true });
    press(target, 'Z', { ctrlKey: true, shiftKey: true });
    press(target, 'y', { metaKey: true });
    press(target, '+', { ctrlKey: true });
    press(target, '_', { ctrlKey: true });
    press(target, '0', { ctrlKey: true });
    expect(keys.deleteSelected).toHaveBeenCalledTimes(2);
    expect(keys.undo).toHaveBeenCalledTimes(1);
    expect(keys.redo).toHaveBeenCalledTimes(2);
    expect(keys.zoom.mock.calls).toEqual([[0.1], [-0.1], ['reset']]);
  });

  it.each([
    ['a text field', '<input type="text" data-target />'],
    ['a field without a type', '<input data-target />'],
    ['a text area', '<textarea data-target></textarea>'],
    ['an editable element', '<div contenteditable="true" data-target></div>'],
    ['a dialog', '<div role="dialog"><button data-target>OK</button></div>'],
    ['a menu', '<div role="menu"><div data-target>Item</div></div>'],
  ])('leave typing and keys in %s alone', (_where, markup) => {
    const keys = handlers();
    renderHook(() => usePageKeyboard(keys));
    const target = focusTarget(markup);
    expect(press(target, 'Delete').defaultPrevented).toBe(false);
    press(target, 'Backspace');
    press(target, 'z', { ctrlKey: true });
    expect([keys.deleteSelected, keys.undo].map((spy) => spy.mock.calls.length)).toEqual([0, 0]);
  });
});
