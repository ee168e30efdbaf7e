import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LazyBlock } from './LazyBlock';

let notify: ((entries: Array<{ isIntersecting: boolean }>) => void) | null = null;
let margin = '';

beforeEach(() => {
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(callback: typeof notify, options: { rootMargin: string }) {
        notify = callback;
        margin = options.rootMargin;
      }
      observe() {}
      disconnect() {}
    },
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  notify = null;
});

function renderBlock() {
  render(
    <LazyBlock toolCount={3} root={null} label="Signing">
      <a href="/sign">Sign</a>
      <a href="/certSign">Certificate Sign</a>
    </LazyBlock>,
  );
  return screen.getByRole('group', { name: 'Signing' });
}

describe('lazily drawn subcategory blocks', () => {
  it('holds the block’s estimated height until it comes within 300 px of the view', () => {
    const placeholder = renderBlock();
    expect(placeholder.style.height).toBe(`${32 + 44 * 3}px`);
    expect(margin).toBe('300px 0px 300px 0px');
    expect(screen.queryByRole('link')).toBeNull();
    act(() => notify!([{ isIntersecting: true }]));
    expect(screen.getAllByRole('link')).toHaveLength(2);
    // Drawn because it came near, not because the user went there: the focus stays put.
    expect(document.activeElement).toBe(document.body);
  });

  it.each([
    ['focused', (element: HTMLElement) => fireEvent.focus(element)],
    ['clicked', (element: HTMLElement) => fireEvent.click(element)],
  ])('draws at once when %s and hands the focus to its first link', (_how, reveal) => {
    reveal(renderBlock());
    expect(document.activeElement).toBe(screen.getByRole('link', { name: 'Sign' }));
  });
});
