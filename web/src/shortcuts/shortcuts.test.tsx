import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { useNavigationState } from '../services/navigation/NavigationProvider';
import { renderInFrame } from '../testing/frameHarness';
import { createToolRegistryFixture } from '../testing/toolRegistryFixture';
import type { ToolRegistry } from '../services/toolRegistry/types';
import { captureBinding, getDisplayParts, type HotkeyBinding } from './binding';
import { HotkeyProvider, useHotkeys, type HotkeyValue } from './HotkeyProvider';
import {
  bindingAvailable,
  defaultHotkeys,
  HOTKEYS_KEY,
  parseStoredHotkeys,
  pruneHotkeys,
  withUpdatedHotkey,
} from './hotkeyStore';

const fixture = createToolRegistryFixture();
// Registry order as the real registry has it: the text editor, the multi-tool, then merge.
const registry: ToolRegistry = {
  pdfTextEditor: fixture.pdfTextEditor,
  multiTool: fixture.multiTool,
  merge: fixture.merge,
  compress: fixture.compress,
  split: fixture.split,
  read: fixture.read,
};

const bind = (code: string, flags: Partial<HotkeyBinding> = {}): HotkeyBinding => ({
  code,
  alt: false,
  ctrl: false,
  meta: false,
  shift: false,
  ...flags,
});

describe('default bindings', () => {
  it('numbers the recommended tools with Alt and the platform command key', () => {
    expect(defaultHotkeys(registry, false)).toEqual({
      pdfTextEditor: bind('Digit1', { alt: true, ctrl: true }),
      multiTool: bind('Digit2', { alt: true, ctrl: true }),
      merge: bind('Digit3', { alt: true, ctrl: true }),
      compress: bind('Digit4', { alt: true, ctrl: true }),
    });
    expect(defaultHotkeys(registry, true).merge).toEqual(bind('Digit3', { alt: true, meta: true }));
  });

  it('lets later tools move up when hidden ones take no number', () => {
    const shown = { ...registry };
    delete shown.multiTool;
    expect(defaultHotkeys(shown, false).merge?.code).toBe('Digit2');
  });
});

describe('stored bindings', () => {
  const defaults = defaultHotkeys(registry, false);

  it('removes the entry when the default is stored, keeps any other', () => {
    const custom = bind('KeyM', { ctrl: true });
    const stored = withUpdatedHotkey({}, defaults, 'merge', custom);
    expect(stored).toEqual({ merge: custom });
    expect(withUpdatedHotkey(stored, defaults, 'merge', defaults.merge!)).toEqual({});
  });

  it.each([
    [
      'the full registry drops unknown tools',
      { merge: bind('KeyM'), gone: bind('KeyG') },
      registry,
      ['merge'],
    ],
    ['an empty registry prunes nothing', { merge: bind('KeyM'), gone: bind('KeyG') }, {}, ['merge', 'gone']],
  ])('%s', (_name, stored, all, kept) => {
    expect(Object.keys(pruneHotkeys(stored, all))).toEqual(kept);
  });

  it('normalises flags and ignores entries without a text code', () => {
    expect(
      parseStoredHotkeys(
        JSON.stringify({
          merge: { code: 'KeyM', ctrl: 1 },
          split: { code: 5 },
          read: null,
          sign: { alt: true },
        }),
      ),
    ).toEqual({ merge: bind('KeyM', { ctrl: true }) });
    expect(parseStoredHotkeys('not json')).toEqual({});
  });

  it('tells whether another tool already uses a binding', () => {
    expect(bindingAvailable(defaults, defaults.merge!, 'merge')).toBe(true);
    expect(bindingAvailable(defaults, defaults.merge!, 'split')).toBe(false);
    expect(bindingAvailable(defaults, { ...defaults.merge!, shift: true }, 'split')).toBe(true);
  });
});

describe('capture and display', () => {
  it.each([
    ['Shift+K', { code: 'KeyK', shiftKey: true }, 'needsModifier'],
    ['Control alone', { code: 'ControlLeft', ctrlKey: true }, 'modifierOnly'],
    ['Meta alone', { code: 'MetaRight', metaKey: true }, 'modifierOnly'],
  ])('%s records nothing', (_name, event, kind) => {
    expect(
      captureBinding({ altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, ...event }).kind,
    ).toBe(kind);
  });

  it('records Ctrl+Alt+Digit3', () => {
    expect(
      captureBinding({ code: 'Digit3', altKey: true, ctrlKey: true, metaKey: false, shiftKey: false }),
    ).toEqual({
      kind: 'binding',
      binding: bind('Digit3', { alt: true, ctrl: true }),
    });
  });

  it.each([
    [
      bind('KeyK', { meta: true, ctrl: true, alt: true, shift: true }),
      false,
      ['Win', 'Ctrl', 'Alt', 'Shift', 'K'],
    ],
    [bind('KeyK', { meta: true, ctrl: true, alt: true, shift: true }), true, ['⌘', '⌃', '⌥', '⇧', 'K']],
    [bind('Numpad7', { ctrl: true }), false, ['Ctrl', 'Num 7']],
    [bind('NumpadEnter', { alt: true }), false, ['Alt', 'Num Enter']],
    [bind('ArrowLeft', { ctrl: true }), false, ['Ctrl', '←']],
    [bind('Digit3', { alt: true, meta: true }), true, ['⌘', '⌥', '3']],
    [bind('F5', { ctrl: true }), false, ['Ctrl', 'F5']],
    [bind('Backslash', { ctrl: true }), false, ['Ctrl', '\\']],
    [bind('MediaPlayPause', { ctrl: true }), false, ['Ctrl', 'MediaPlayPause']],
  ])('shows %j (Apple %s) as %j', (binding, apple, parts) => {
    expect(getDisplayParts(binding, apple)).toEqual(parts);
  });
});

describe('the shortcut listener', () => {
  let hotkeys: HotkeyValue | null = null;
  function Probe() {
    hotkeys = useHotkeys();
    const { selectedTool } = useNavigationState();
    return <output data-testid="selected">{selectedTool ?? ''}</output>;
  }
  const selected = () => screen.getByTestId('selected').textContent;
  const ctrlAlt3 = { code: 'Digit3', key: '3', ctrlKey: true, altKey: true };

  beforeEach(() => {
    localStorage.clear();
    renderInFrame(
      <HotkeyProvider apple={false}>
        <Probe />
        <input aria-label="Name" />
        <div contentEditable suppressContentEditableWarning data-testid="editable">
          text
        </div>
        <button>Elsewhere</button>
      </HotkeyProvider>,
      { registry },
    );
  });
  afterEach(() => {
    cleanup();
    localStorage.clear();
  });

  it('does nothing in a text field or an editable element', () => {
    fireEvent.keyDown(screen.getByLabelText('Name'), ctrlAlt3);
    fireEvent.keyDown(screen.getByTestId('editable'), ctrlAlt3);
    expect(selected()).toBe('');
  });

  it('selects merge with Ctrl+Alt+3 elsewhere, and stops the event', () => {
    const passed = fireEvent.keyDown(screen.getByRole('button', { name: 'Elsewhere' }), ctrlAlt3);
    expect(passed).toBe(false);
    expect(selected()).toBe('merge');
  });

  it('ignores repeats and stays quiet while paused', () => {
    const target = screen.getByRole('button', { name: 'Elsewhere' });
    fireEvent.keyDown(target, { ...ctrlAlt3, repeat: true });
    expect(selected()).toBe('');
    act(() => hotkeys!.pauseHotkeys());
    fireEvent.keyDown(target, ctrlAlt3);
    expect(selected()).toBe('');
    act(() => hotkeys!.resumeHotkeys());
    fireEvent.keyDown(target, ctrlAlt3);
    expect(selected()).toBe('merge');
  });

  it('writes a changed binding back and forgets it on reset', () => {
    act(() => hotkeys!.updateHotkey('split', bind('KeyS', { ctrl: true, shift: true })));
    expect(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!)).toEqual({
      split: bind('KeyS', { ctrl: true, shift: true }),
    });
    fireEvent.keyDown(screen.getByRole('button', { name: 'Elsewhere' }), {
      code: 'KeyS',
      ctrlKey: true,
      shiftKey: true,
    });
    expect(selected()).toBe('split');
    act(() => hotkeys!.resetHotkey('split'));
    expect(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!)).toEqual({});
  });
});

describe('hidden tools and pruning in the provider', () => {
  afterEach(() => {
    cleanup();
    localStorage.clear();
  });

  it('keeps stored bindings while the registry is empty', () => {
    localStorage.setItem(HOTKEYS_KEY, JSON.stringify({ merge: bind('KeyM', { ctrl: true }) }));
    renderInFrame(<HotkeyProvider apple={false}>{null}</HotkeyProvider>, { registry: {} });
    expect(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!)).toEqual({ merge: bind('KeyM', { ctrl: true }) });
  });

  it('drops stored bindings of tools the registry no longer has', () => {
    localStorage.setItem(
      HOTKEYS_KEY,
      JSON.stringify({ merge: bind('KeyM', { ctrl: true }), gone: bind('KeyG', { ctrl: true }) }),
    );
    renderInFrame(<HotkeyProvider apple={false}>{null}</HotkeyProvider>, { registry });
    expect(Object.keys(JSON.parse(localStorage.getItem(HOTKEYS_KEY)!))).toEqual(['merge']);
  });
});

// Keeps `render` referenced for readers looking for the plain renderer: provider-free use must throw.
it('refuses to run outside its provider', () => {
  function Outside() {
    useHotkeys();
    return null;
  }
  expect(() => render(<Outside />)).toThrow('useHotkeys must be used within HotkeyProvider');
  cleanup();
});
