import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import BrickGame from './BrickGame';

/** The browser's pointer lock, granted only when the test says so, as a busy browser grants it late. */
let locked: Element | null = null;
let pending: Element | null = null;
const exitPointerLock = vi.fn(() => setLock(null));

function setLock(element: Element | null) {
  locked = element;
  document.dispatchEvent(new Event('pointerlockchange'));
}

beforeEach(() => {
  locked = null;
  pending = null;
  exitPointerLock.mockClear();
  Object.defineProperty(document, 'pointerLockElement', { configurable: true, get: () => locked });
  Object.defineProperty(document, 'exitPointerLock', { configurable: true, value: exitPointerLock });
  // No drawing here: the field's frames stop at a missing context.
  Object.defineProperty(HTMLCanvasElement.prototype, 'getContext', { configurable: true, value: () => null });
  Object.defineProperty(HTMLCanvasElement.prototype, 'requestPointerLock', {
    configurable: true,
    value() {
      pending = document.querySelector('canvas');
      return Promise.resolve();
    },
  });
});
afterEach(cleanup);

const escape = () => fireEvent.keyDown(window, { key: 'Escape' });

describe('the game and the pointer lock', () => {
  it.each([
    ['the lock is granted before the first Escape', true],
    ['the lock is granted only after the first Escape', false],
  ])('the first Escape lets the pointer go and the second closes, when %s', (_, grantedFirst) => {
    const onClose = vi.fn();
    render(<BrickGame origin={null} images={[]} onClose={onClose} />);
    fireEvent.click(screen.getByTestId('brick-game'));
    expect(pending).not.toBeNull();

    if (grantedFirst) act(() => setLock(pending));
    escape();
    if (!grantedFirst) act(() => setLock(pending));

    expect(locked, 'the pointer is free after the first Escape').toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    escape();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
