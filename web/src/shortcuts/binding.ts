export interface HotkeyBinding {
  code: string;
  alt: boolean;
  ctrl: boolean;
  meta: boolean;
  shift: boolean;
}

type KeyLike = Pick<KeyboardEvent, 'code' | 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>;

export function isApplePlatform(platform: string, userAgent: string): boolean {
  return /mac|iphone|ipad|ipod/i.test(`${platform} ${userAgent}`);
}

export function detectApple(): boolean {
  if (typeof navigator === 'undefined') return false;
  return isApplePlatform(navigator.platform ?? '', navigator.userAgent ?? '');
}

export function sameBinding(a: HotkeyBinding, b: HotkeyBinding): boolean {
  return (
    a.code === b.code && a.alt === b.alt && a.ctrl === b.ctrl && a.meta === b.meta && a.shift === b.shift
  );
}

export function eventMatches(binding: HotkeyBinding, event: KeyLike): boolean {
  return (
    binding.code === event.code &&
    binding.alt === event.altKey &&
    binding.ctrl === event.ctrlKey &&
    binding.meta === event.metaKey &&
    binding.shift === event.shiftKey
  );
}

const MODIFIER_CODES = new Set([
  'ShiftLeft',
  'ShiftRight',
  'ControlLeft',
  'ControlRight',
  'AltLeft',
  'AltRight',
  'MetaLeft',
  'MetaRight',
  'OSLeft',
  'OSRight',
]);

export type CaptureResult =
  { kind: 'binding'; binding: HotkeyBinding } | { kind: 'modifierOnly' } | { kind: 'needsModifier' };

/** Turns a key press into a binding; a binding needs Alt, Ctrl or Meta (Shift alone is not enough). */
export function captureBinding(event: KeyLike): CaptureResult {
  if (MODIFIER_CODES.has(event.code) || !event.code) return { kind: 'modifierOnly' };
  if (!event.altKey && !event.ctrlKey && !event.metaKey) return { kind: 'needsModifier' };
  return {
    kind: 'binding',
    binding: {
      code: event.code,
      alt: event.altKey,
      ctrl: event.ctrlKey,
      meta: event.metaKey,
      shift: event.shiftKey,
    },
  };
}

const NAMED_KEYS: Record<string, string> = {
  Minus: '-',
  Equal: '=',
  Backquote: '`',
  BracketLeft: '[',
  BracketRight: ']',
  Backslash: '\\',
  IntlBackslash: '\\',
  Semicolon: ';',
  Quote: "'",
  Comma: ',',
  Period: '.',
  Slash: '/',
  Space: 'Space',
  Tab: 'Tab',
  Escape: 'Esc',
  Enter: 'Enter',
  NumpadEnter: 'Num Enter',
  NumpadAdd: 'Num +',
  NumpadSubtract: 'Num -',
  NumpadMultiply: 'Num *',
  NumpadDivide: 'Num /',
  NumpadDecimal: 'Num .',
  NumpadComma: 'Num ,',
  NumpadEqual: 'Num =',
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowLeft: '←',
  ArrowRight: '→',
};

export function keyLabel(code: string): string {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1]!;
  const digit = /^Digit(\d)$/.exec(code);
  if (digit) return digit[1]!;
  const numpad = /^Numpad(\d)$/.exec(code);
  if (numpad) return `Num ${numpad[1]!}`;
  return NAMED_KEYS[code] ?? code;
}

/** The key combination as separate texts: modifiers (Meta, Ctrl, Alt, Shift), then the key. */
export function getDisplayParts(binding: HotkeyBinding, apple: boolean): string[] {
  const parts: string[] = [];
  if (binding.meta) parts.push(apple ? '⌘' : 'Win');
  if (binding.ctrl) parts.push(apple ? '⌃' : 'Ctrl');
  if (binding.alt) parts.push(apple ? '⌥' : 'Alt');
  if (binding.shift) parts.push(apple ? '⇧' : 'Shift');
  parts.push(keyLabel(binding.code));
  return parts;
}

/** The short form hints use: "⌘K" or "Ctrl+K". */
export function shortHint(code: string, apple: boolean): string {
  return apple ? `⌘${keyLabel(code)}` : `Ctrl+${keyLabel(code)}`;
}

/** The platform's command key (⌘ on Apple systems, else Ctrl) and `code`, nothing else. */
export function isCommandChord(event: KeyLike, code: string, apple: boolean): boolean {
  return (apple ? event.metaKey : event.ctrlKey) && !event.altKey && !event.shiftKey && event.code === code;
}
