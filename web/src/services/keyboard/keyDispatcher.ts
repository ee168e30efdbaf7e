// Every keyboard shortcut of the page goes through here: features register what they
// answer to, and one place decides who hears a key first and whether the user is typing
// or a modal dialog holds the keys. Without it, precedence depended on which listener
// happened to be added first.

/**
 * When an entry hears its key. `before-focus` entries hear it before the focused control
 * does (an overlay, a tour, the viewer's page keys), and a key they take never reaches
 * the control. `after-focus` entries hear only what the focused control left: a text run
 * that blurs itself before an undo, or a form widget that keeps its keys, speaks first.
 */
export type ShortcutScope = 'before-focus' | 'after-focus';

export interface ShortcutEntry {
  /** Names the entry in tests and when reading a trace; not used for matching. */
  id: string;
  keyTest: (event: KeyboardEvent) => boolean;
  /** Higher first within a scope; equal priorities go in the order they were registered. */
  priority?: number;
  scope?: ShortcutScope;
  /**
   * Whether the key also counts inside a field the user types into. `true` for keys that
   * must work there (Escape, save); a selector for the feature's own typing surfaces,
   * where its keys still act while other fields keep theirs.
   */
  whileTyping?: boolean | string;
  /** Whether the key also counts while a modal dialog is open (the dialog's own keys). */
  inDialog?: boolean;
  /**
   * Acts on the key. Returning `false` leaves the key to the entries after this one (an
   * Escape that closes a menu while the page also drops what it was doing); otherwise the
   * key is taken and no later entry hears it.
   */
  perform: (event: KeyboardEvent) => void | boolean;
}

// Inputs that take no keys: a page tile's checkbox keeps the focus after a click, and
// the Delete or Ctrl+Z that follows is meant for the pages just selected. (Radio buttons
// take the arrows, so they count as fields.)
const TYPING_FIELD =
  'input:not([type="checkbox"], [type="button"], [type="submit"], [type="reset"]), ' +
  'textarea, select, [contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"], ' +
  // Widgets that take the arrows, Home, End and Escape themselves.
  '[role="textbox"], [role="slider"], [role="menu"], [role="listbox"]';

/** The key goes to something the user types into, or to a widget with keys of its own. */
export function isTypingTarget(target: EventTarget | null, ownFields?: string): boolean {
  if (!(target instanceof Element)) return false;
  if (ownFields && target.closest(ownFields)) return false;
  return Boolean(target.closest(TYPING_FIELD) || (target instanceof HTMLElement && target.isContentEditable));
}

/**
 * A modal dialog is open. Keys meant for it never reach the pages behind it: Delete,
 * Ctrl+A or Ctrl+Z would otherwise change a document the user cannot see. A pop-over
 * beside the pages (an annotation's properties) is not modal: the keys still act.
 */
export function modalDialogOpen(): boolean {
  return document.querySelector('[aria-modal="true"], dialog:modal') !== null;
}

interface Registered {
  entry: () => ShortcutEntry;
  order: number;
}

const registered = new Set<Registered>();
let nextOrder = 0;

function heard(entry: ShortcutEntry, event: KeyboardEvent, modal: boolean): boolean {
  if (modal && !entry.inDialog) return false;
  const typing = entry.whileTyping;
  if (typing !== true && isTypingTarget(event.target, typeof typing === 'string' ? typing : undefined))
    return false;
  return entry.keyTest(event);
}

function dispatch(event: KeyboardEvent, scope: ShortcutScope): void {
  const entries = [...registered]
    .map((item) => ({ entry: item.entry(), order: item.order }))
    .filter(({ entry }) => (entry.scope ?? 'after-focus') === scope)
    .sort((a, b) => (b.entry.priority ?? 0) - (a.entry.priority ?? 0) || a.order - b.order);
  if (entries.length === 0) return;
  const modal = modalDialogOpen();
  for (const { entry } of entries) {
    if (!heard(entry, event, modal)) continue;
    if (entry.perform(event) === false) continue;
    if (scope === 'before-focus') event.stopPropagation();
    return;
  }
}

const beforeFocus = (event: KeyboardEvent) => dispatch(event, 'before-focus');
const afterFocus = (event: KeyboardEvent) => dispatch(event, 'after-focus');

/**
 * Adds an entry; the returned function removes it. `entry` is read at each key press,
 * so a caller may hand the latest closures without registering again.
 */
export function registerShortcut(entry: ShortcutEntry | (() => ShortcutEntry)): () => void {
  const item: Registered = { entry: typeof entry === 'function' ? entry : () => entry, order: nextOrder++ };
  if (registered.size === 0) {
    // The window is the first to hear a key going down to the focus and the last to hear
    // it coming back: the two ends of the same listener.
    window.addEventListener('keydown', beforeFocus, true);
    window.addEventListener('keydown', afterFocus);
  }
  registered.add(item);
  return () => {
    if (!registered.delete(item) || registered.size > 0) return;
    window.removeEventListener('keydown', beforeFocus, true);
    window.removeEventListener('keydown', afterFocus);
  };
}

/**
 * Escape that drops something half done (a menu, corners placed so far). It counts from
 * any field and dialog, and the key goes on: the focused control and the page may drop
 * their own things with the same press.
 */
export function escapeDismisses(
  id: string,
  dismiss: () => void,
  scope: ShortcutScope = 'after-focus',
  priority = 0,
): ShortcutEntry {
  return {
    id,
    scope,
    priority,
    whileTyping: true,
    inDialog: true,
    keyTest: (event) => event.key === 'Escape',
    perform: () => {
      dismiss();
      return false;
    },
  };
}
