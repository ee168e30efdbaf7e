import { cleanup, render } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { useWorkbenchBar, WorkbenchBarProvider } from '../services/workbench/WorkbenchBarProvider';
import { useReaderFindShortcut } from './useReaderFindShortcut';

function Reader({ readerMode, apple, find }: { readerMode: boolean; apple: boolean; find: () => void }) {
  const { setAction } = useWorkbenchBar();
  useEffect(() => setAction('viewer-search', find), [setAction, find]);
  useReaderFindShortcut(readerMode, apple);
  return (
    <div role="dialog">
      <button type="button">in a dialog</button>
    </div>
  );
}

afterEach(cleanup);

/** Whether the press opened the viewer's search, and whether the browser's own find was held back. */
function press(setup: { readerMode: boolean; apple: boolean }, keys: KeyboardEventInit, inDialog = false) {
  const find = vi.fn();
  const view = render(
    <WorkbenchBarProvider>
      <Reader {...setup} find={find} />
    </WorkbenchBarProvider>,
  );
  const target = inDialog ? view.getByRole('button') : document.body;
  const event = new KeyboardEvent('keydown', { code: 'KeyF', bubbles: true, cancelable: true, ...keys });
  target.dispatchEvent(event);
  return { opened: find.mock.calls.length === 1, prevented: event.defaultPrevented };
}

const reader = { readerMode: true, apple: false };

describe('Ctrl+F in reader mode', () => {
  it.each([
    ['Ctrl+F in reader mode', reader, { ctrlKey: true }, false, true],
    ['⌘F on Apple systems', { readerMode: true, apple: true }, { metaKey: true }, false, true],
    ['Ctrl+F on Apple systems', { readerMode: true, apple: true }, { ctrlKey: true }, false, false],
    ['Win+F elsewhere', reader, { metaKey: true }, false, false],
    ['Ctrl+Alt+F', reader, { ctrlKey: true, altKey: true }, false, false],
    ['Ctrl+Shift+F', reader, { ctrlKey: true, shiftKey: true }, false, false],
    ['Ctrl+F inside a dialog', reader, { ctrlKey: true }, true, false],
    ['Ctrl+F outside reader mode', { readerMode: false, apple: false }, { ctrlKey: true }, false, false],
  ])('%s', (_name, setup, keys, inDialog, opens) => {
    expect(press(setup, keys, inDialog)).toEqual({ opened: opens, prevented: opens });
  });
});
