import { useEffect, useRef } from 'react';

import { registerShortcut, type ShortcutEntry } from './keyDispatcher';

/**
 * Registers the entries while the component is mounted and `active` holds. The latest
 * entries are read at each key press, so closures over state need no new registration.
 */
export function useShortcuts(entries: readonly ShortcutEntry[], active = true): void {
  const latest = useRef(entries);
  latest.current = entries;
  const count = entries.length;
  useEffect(() => {
    if (!active) return;
    const removers = Array.from({ length: count }, (_, index) =>
      registerShortcut(() => latest.current[index]!),
    );
    return () => removers.forEach((remove) => remove());
  }, [active, count]);
}

export function useShortcut(entry: ShortcutEntry, active = true): void {
  useShortcuts([entry], active);
}
