import { entriesInRegistryOrder } from '../picker/registryOrder';
import type { ToolRegistry } from '../services/toolRegistry/types';
import { sameBinding, type HotkeyBinding } from './binding';

export const HOTKEYS_KEY = 'tarnwellpdf.hotkeys';

export type HotkeyMap = Partial<Record<string, HotkeyBinding>>;

/** Digit1..Digit9 with Alt and the platform's command key for the first nine recommended tools shown. */
export function defaultHotkeys(shownRegistry: ToolRegistry, apple: boolean): HotkeyMap {
  const recommended = entriesInRegistryOrder(shownRegistry)
    .filter(([, tool]) => tool.categoryId === 'recommendedTools')
    .slice(0, 9);
  const defaults: HotkeyMap = {};
  recommended.forEach(([id], index) => {
    defaults[id] = { code: `Digit${index + 1}`, alt: true, ctrl: !apple, meta: apple, shift: false };
  });
  return defaults;
}

function normalized(value: unknown): HotkeyBinding | null {
  if (!value || typeof value !== 'object') return null;
  const raw = value as Record<string, unknown>;
  if (typeof raw.code !== 'string' || !raw.code) return null;
  return {
    code: raw.code,
    alt: Boolean(raw.alt),
    ctrl: Boolean(raw.ctrl),
    meta: Boolean(raw.meta),
    shift: Boolean(raw.shift),
  };
}

/** The stored bindings, normalised; entries without a text code are dropped. */
export function parseStoredHotkeys(text: string | null): HotkeyMap {
  if (!text) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
    const result: HotkeyMap = {};
    for (const [id, value] of Object.entries(parsed as Record<string, unknown>)) {
      const binding = normalized(value);
      if (binding) result[id] = binding;
    }
    return result;
  } catch {
    return {};
  }
}

/**
 * Drops bindings of tools the build no longer has. Only the full registry
 * counts, and never an empty one: hiding unavailable tools, or a registry not
 * filled yet, must not delete the user's bindings for good.
 */
export function pruneHotkeys(stored: HotkeyMap, allTools: ToolRegistry): HotkeyMap {
  if (Object.keys(allTools).length === 0) return stored;
  return Object.fromEntries(Object.entries(stored).filter(([id]) => Object.hasOwn(allTools, id)));
}

export function effectiveHotkeys(
  stored: HotkeyMap,
  defaults: HotkeyMap,
  toolIds: readonly string[],
): HotkeyMap {
  const result: HotkeyMap = {};
  for (const id of toolIds) {
    const binding = stored[id] ?? defaults[id];
    if (binding) result[id] = binding;
  }
  return result;
}

/** A binding equal to the default is not stored: the entry goes. */
export function withUpdatedHotkey(
  stored: HotkeyMap,
  defaults: HotkeyMap,
  id: string,
  binding: HotkeyBinding,
): HotkeyMap {
  const next = { ...stored };
  const fallback = defaults[id];
  if (fallback && sameBinding(fallback, binding)) delete next[id];
  else next[id] = binding;
  return next;
}

export function bindingAvailable(effective: HotkeyMap, binding: HotkeyBinding, id: string): boolean {
  return Object.entries(effective).every(
    ([other, existing]) => other === id || !existing || !sameBinding(existing, binding),
  );
}

export function toolUsingBinding(effective: HotkeyMap, binding: HotkeyBinding, id: string): string | null {
  const found = Object.entries(effective).find(
    ([other, existing]) => other !== id && existing && sameBinding(existing, binding),
  );
  return found ? found[0] : null;
}
