import { cleanup, render } from '@testing-library/react';
import { useState } from 'react';
import { act } from 'react';
import { afterEach, describe, expect, it } from 'vitest';

import { escapeDismisses, registerShortcut, type ShortcutEntry } from './keyDispatcher';
import { useShortcut } from './useShortcut';

afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
});

type Spec = Partial<ShortcutEntry> & { id: string };

interface Press {
  /** Where the key goes: the page, a text field, a checkbox, inside a modal or a plain dialog. */
  at?: 'page' | 'field' | 'checkbox' | 'own-field' | 'modal' | 'popover';
  key?: string;
  /** A handler on the focused control that keeps the key to itself. */
  controlStops?: boolean;
}

/** Presses a key with the entries registered, and says which entries acted, in order. */
function press(specs: Spec[], { at = 'page', key = 'x', controlStops = false }: Press = {}) {
  const acted: string[] = [];
  const markup = {
    page: '<button data-target>page</button>',
    field: '<input data-target />',
    checkbox: '<input type="checkbox" data-target />',
    'own-field': '<div class="own"><input data-target /></div>',
    modal: '<div role="dialog" aria-modal="true"><button data-target>OK</button></div>',
    popover: '<div role="dialog"><button data-target>OK</button></div>',
  }[at];
  document.body.innerHTML = markup;
  const target = document.querySelector('[data-target]')!;
  if (controlStops) target.addEventListener('keydown', (event) => event.stopPropagation());
  const removers = specs.map(({ perform, ...spec }) =>
    registerShortcut({
      keyTest: () => true,
      ...spec,
      perform: (event: KeyboardEvent) => {
        acted.push(spec.id);
        return perform?.(event);
      },
    }),
  );
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  removers.forEach((remove) => remove());
  return acted;
}

const shared = () => false as const;

describe('the key dispatcher', () => {
  it.each<[string, Spec[], Press, string[]]>([
    ['the higher priority takes the key', [{ id: 'low' }, { id: 'high', priority: 5 }], {}, ['high']],
    ['equal priorities go in registration order', [{ id: 'first' }, { id: 'second' }], {}, ['first']],
    [
      'an entry that shares the key lets the next one act too',
      [{ id: 'watch', priority: 9, perform: shared }, { id: 'act' }],
      {},
      ['watch', 'act'],
    ],
    [
      'a key the test refuses goes to the next entry',
      [{ id: 'other', priority: 9, keyTest: (event) => event.key === 'y' }, { id: 'x' }],
      {},
      ['x'],
    ],
    [
      'before the focus beats after it whatever the priorities',
      [
        { id: 'after', priority: 99 },
        { id: 'before', scope: 'before-focus' },
      ],
      {},
      ['before'],
    ],
    [
      'a key the control keeps reaches only the entries before the focus',
      [{ id: 'after' }, { id: 'before', scope: 'before-focus', perform: shared }],
      { controlStops: true },
      ['before'],
    ],
    ['typing in a field keeps the key', [{ id: 'page' }], { at: 'field' }, []],
    [
      'an entry that works while typing hears it',
      [{ id: 'save', whileTyping: true }],
      { at: 'field' },
      ['save'],
    ],
    [
      "the feature's own field does not count as typing",
      [{ id: 'own', whileTyping: '.own' }],
      { at: 'own-field' },
      ['own'],
    ],
    ["a checkbox takes no typing: the page's keys act", [{ id: 'page' }], { at: 'checkbox' }, ['page']],
    ['an open modal dialog holds the keys', [{ id: 'page' }], { at: 'modal' }, []],
    [
      "the dialog's own entries still hear them",
      [{ id: 'dialog', inDialog: true }],
      { at: 'modal' },
      ['dialog'],
    ],
    ['a pop-over that is not modal leaves the keys live', [{ id: 'page' }], { at: 'popover' }, ['page']],
    [
      'Escape that dismisses counts in a field and a dialog, and goes on',
      [
        escapeDismisses('menu', () => undefined, 'before-focus'),
        { id: 'dialog', inDialog: true, whileTyping: true },
      ],
      { at: 'modal', key: 'Escape' },
      ['menu', 'dialog'],
    ],
  ])('%s', (_name, specs, how, acted) => {
    expect(press(specs, how)).toEqual(acted);
  });

  it('stops a key taken before the focus from reaching the control, and leaves a shared one', () => {
    document.body.innerHTML = '<button>page</button>';
    const button = document.querySelector('button')!;
    const heard: string[] = [];
    button.addEventListener('keydown', (event) => heard.push(event.key));
    const remove = registerShortcut({
      id: 'take-a',
      scope: 'before-focus',
      keyTest: () => true,
      perform: (event) => (event.key === 'a' ? undefined : false),
    });
    for (const key of ['a', 'b']) button.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
    remove();
    button.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true }));
    expect(heard).toEqual(['b', 'a']);
  });

  it('registers through the hook while active, with the latest closure, and unregisters on unmount', () => {
    const heard: string[] = [];
    let setActive: (active: boolean) => void = () => undefined;
    function Feature({ label }: { label: string }) {
      const [active, set] = useState(true);
      setActive = set;
      useShortcut({ id: 'feature', keyTest: () => true, perform: () => void heard.push(label) }, active);
      return null;
    }
    const pressKey = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'k' }));
    const view = render(<Feature label="one" />);
    pressKey();
    view.rerender(<Feature label="two" />);
    pressKey();
    act(() => setActive(false));
    pressKey();
    act(() => setActive(true));
    pressKey();
    view.unmount();
    pressKey();
    expect(heard).toEqual(['one', 'two', 'two']);
  });
});
