import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { renderInFrame } from '../testing/frameHarness';
import { HOTKEYS_KEY } from './hotkeyStore';
import { HotkeyProvider } from './HotkeyProvider';
import ShortcutsBlock from './ShortcutsBlock';

function renderBlock(apple = false) {
  const view = renderInFrame(
    <HotkeyProvider apple={apple}>
      <ShortcutsBlock />
      <button>Outside</button>
    </HotkeyProvider>,
  );
  const row = (id: string) => view.container.querySelector<HTMLElement>(`[data-tool-id="${id}"]`)!;
  const record = (id: string) =>
    fireEvent.click(within(row(id)).getByRole('button', { name: 'Change shortcut' }));
  return { row, record };
}

const recordingText = 'Press keys… (Esc to cancel)';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('keyboard shortcut block', () => {
  it('shows each tool with its binding, default and a disabled reset', () => {
    const { row } = renderBlock();
    // In table order the text editor and the multi-tool come before merge.
    expect(within(row('merge')).getByText('Default: Ctrl + Alt + 3')).toBeTruthy();
    expect(within(row('split')).getByText('Not assigned')).toBeTruthy();
    expect(within(row('merge')).getByRole('button', { name: 'Reset' }).hasAttribute('disabled')).toBe(true);
  });

  it('cancels recording on Escape without storing anything', () => {
    const { row, record } = renderBlock();
    record('split');
    expect(within(row('split')).getByText(recordingText)).toBeTruthy();
    fireEvent.keyDown(window, { code: 'Escape', key: 'Escape' });
    expect(within(row('split')).queryByText(recordingText)).toBeNull();
    expect(localStorage.getItem(HOTKEYS_KEY)).toBeNull();
  });

  it.each([
    [false, 'Include Ctrl, Alt, or another modifier in your shortcut.'],
    [true, 'Include ⌘ (Command), ⌥ (Option), or another modifier in your shortcut.'],
  ])('asks for a modifier (Apple %s)', (apple, message) => {
    const { row, record } = renderBlock(apple);
    record('split');
    fireEvent.keyDown(window, { code: 'KeyK', key: 'K', shiftKey: true });
    expect(within(row('split')).getByRole('alert').textContent).toBe(message);
    expect(within(row('split')).getByText(recordingText)).toBeTruthy();
  });

  it('refuses a binding another tool uses and saves a free one as custom', () => {
    const { row, record } = renderBlock();
    record('split');
    fireEvent.keyDown(window, { code: 'Digit3', ctrlKey: true, altKey: true });
    expect(within(row('split')).getByRole('alert').textContent).toBe('Shortcut already used by Merge.');
    fireEvent.keyDown(window, { code: 'KeyJ', ctrlKey: true, altKey: true });
    expect(within(row('split')).queryByText(recordingText)).toBeNull();
    expect(within(row('split')).getByText('Custom')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!)).toEqual({
      split: { code: 'KeyJ', alt: true, ctrl: true, meta: false, shift: false },
    });
    fireEvent.click(within(row('split')).getByRole('button', { name: 'Reset' }));
    expect(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!)).toEqual({});
  });

  it('ends recording on a press outside the row', () => {
    const { row, record } = renderBlock();
    record('split');
    fireEvent.pointerDown(screen.getByRole('button', { name: 'Outside' }));
    expect(within(row('split')).queryByText(recordingText)).toBeNull();
  });
});
