import { cleanup, fireEvent, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { useViewerKeys, type ViewerKeyActions } from './useViewerKeys';

afterEach(cleanup);

type Actions = Omit<ViewerKeyActions, 'scroller'>;

function Harness({ actions }: { actions: Actions }) {
  const scroller = useRef<HTMLDivElement>(null);
  useViewerKeys({ ...actions, scroller });
  return (
    <div data-testid="viewer">
      <div ref={scroller} />
    </div>
  );
}

function mount(overrides: Partial<Actions> = {}) {
  const actions = {
    zoomIn: vi.fn(),
    zoomOut: vi.fn(),
    fitWidth: vi.fn(),
    goTo: vi.fn(),
    currentPage: 3,
    pageCount: 10,
    pageStep: () => 1,
    openSearch: vi.fn(),
    closeSearch: vi.fn(),
    save: vi.fn(),
    print: vi.fn(),
    selectAll: vi.fn(),
    undo: vi.fn(),
    redo: vi.fn(),
    ...overrides,
  };
  const view = render(<Harness actions={actions} />);
  // The pointer rests on the pages, so every key the viewer knows is live.
  fireEvent.pointerEnter(view.getByTestId('viewer'));
  return actions;
}

const KEYS: Array<[string, KeyboardEventInit, keyof Actions]> = [
  ['Ctrl+A', { key: 'a', ctrlKey: true }, 'selectAll'],
  ['Ctrl+P', { key: 'p', ctrlKey: true }, 'print'],
  ['Ctrl+=', { key: '=', ctrlKey: true }, 'zoomIn'],
  ['Ctrl+-', { key: '-', ctrlKey: true }, 'zoomOut'],
  ['Ctrl+0', { key: '0', ctrlKey: true }, 'fitWidth'],
  ['Ctrl+S', { key: 's', ctrlKey: true }, 'save'],
  ['Ctrl+Z', { key: 'z', ctrlKey: true }, 'undo'],
  ['Ctrl+Y', { key: 'y', ctrlKey: true }, 'redo'],
  ['Ctrl+F', { key: 'f', ctrlKey: true }, 'openSearch'],
  ['End', { key: 'End' }, 'goTo'],
  ['PageDown', { key: 'PageDown' }, 'goTo'],
];

describe('viewer keys', () => {
  it.each(KEYS)('%s acts on the viewer', (_name, init, action) => {
    const actions = mount();
    fireEvent.keyDown(document.body, init);
    expect(actions[action]).toHaveBeenCalledTimes(1);
  });

  it.each(KEYS)('%s does nothing while signatures are being applied', (_name, init, action) => {
    const actions = mount({ paused: true });
    fireEvent.keyDown(document.body, init);
    expect(actions[action]).not.toHaveBeenCalled();
  });

  it.each(KEYS)('%s does nothing behind an open modal dialog', (_name, init, action) => {
    const actions = mount();
    const dialog = document.createElement('section');
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    const button = document.createElement('button');
    dialog.append(button);
    document.body.append(dialog);
    try {
      // Pressed with the focus in the dialog and, the same, with it left on the page.
      fireEvent.keyDown(button, init);
      fireEvent.keyDown(document.body, init);
      expect(actions[action]).not.toHaveBeenCalled();
    } finally {
      dialog.remove();
    }
  });

  it('a pop-over beside the pages (a dialog that is not modal) leaves Ctrl+S and Ctrl+Z live', () => {
    const actions = mount();
    const popover = document.createElement('div');
    popover.setAttribute('role', 'dialog');
    const button = document.createElement('button');
    popover.append(button);
    document.body.append(popover);
    try {
      fireEvent.keyDown(button, { key: 's', ctrlKey: true });
      fireEvent.keyDown(button, { key: 'z', ctrlKey: true });
      expect(actions.save).toHaveBeenCalledTimes(1);
      expect(actions.undo).toHaveBeenCalledTimes(1);
    } finally {
      popover.remove();
    }
  });
});
