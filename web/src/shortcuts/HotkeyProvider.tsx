import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';

import { useToolWorkflowActions } from '../services/toolWorkflow/ToolWorkflowProvider';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import { detectApple, eventMatches, getDisplayParts, type HotkeyBinding } from './binding';
import {
  bindingAvailable,
  defaultHotkeys,
  effectiveHotkeys,
  HOTKEYS_KEY,
  parseStoredHotkeys,
  pruneHotkeys,
  withUpdatedHotkey,
  type HotkeyMap,
} from './hotkeyStore';
import { SHORTCUT_PRIORITY } from '../services/keyboard/priorities';
import { useShortcut } from '../services/keyboard/useShortcut';

export interface HotkeyValue {
  hotkeys: HotkeyMap;
  defaults: HotkeyMap;
  apple: boolean;
  updateHotkey: (id: string, binding: HotkeyBinding) => void;
  resetHotkey: (id: string) => void;
  isBindingAvailable: (binding: HotkeyBinding, id: string) => boolean;
  pauseHotkeys: () => void;
  resumeHotkeys: () => void;
  getDisplayParts: (binding: HotkeyBinding) => string[];
}

const HotkeyContext = createContext<HotkeyValue | null>(null);

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function writeStored(map: HotkeyMap): void {
  try {
    storage()?.setItem(HOTKEYS_KEY, JSON.stringify(map));
  } catch (error) {
    console.error('Failed to store keyboard shortcuts:', error);
  }
}

/** Tool shortcuts: a binding selects the tool it names, ahead of the focused control. */
export function HotkeyProvider({
  children,
  apple = detectApple(),
}: {
  children: ReactNode;
  apple?: boolean;
}) {
  const { allTools, toolRegistry } = useToolRegistry();
  const { handleToolSelect } = useToolWorkflowActions();
  const [stored, setStored] = useState<HotkeyMap>(() =>
    parseStoredHotkeys(storage()?.getItem(HOTKEYS_KEY) ?? null),
  );
  const [paused, setPaused] = useState(false);

  // Once the full registry is known, bindings of tools that no longer exist are dropped for good.
  useEffect(() => {
    setStored((current) => {
      const pruned = pruneHotkeys(current, allTools);
      if (Object.keys(pruned).length === Object.keys(current).length) return current;
      writeStored(pruned);
      return pruned;
    });
  }, [allTools]);

  const defaults = useMemo(() => defaultHotkeys(toolRegistry, apple), [toolRegistry, apple]);
  const hotkeys = useMemo(
    () => effectiveHotkeys(stored, defaults, Object.keys(allTools)),
    [stored, defaults, allTools],
  );

  useShortcut(
    {
      id: 'tool-hotkeys',
      scope: 'before-focus',
      priority: SHORTCUT_PRIORITY.toolHotkeys,
      keyTest: (event) =>
        !event.repeat && Object.values(hotkeys).some((binding) => binding && eventMatches(binding, event)),
      perform: (event) => {
        const match = Object.entries(hotkeys).find(([, binding]) => binding && eventMatches(binding, event));
        if (!match) return false;
        event.preventDefault();
        handleToolSelect(match[0]);
      },
    },
    !paused,
  );

  const updateHotkey = useCallback(
    (id: string, binding: HotkeyBinding) =>
      setStored((current) => {
        const next = withUpdatedHotkey(current, defaults, id, binding);
        writeStored(next);
        return next;
      }),
    [defaults],
  );
  const resetHotkey = useCallback(
    (id: string) =>
      setStored((current) => {
        const next = { ...current };
        delete next[id];
        writeStored(next);
        return next;
      }),
    [],
  );

  const value = useMemo<HotkeyValue>(
    () => ({
      hotkeys,
      defaults,
      apple,
      updateHotkey,
      resetHotkey,
      isBindingAvailable: (binding, id) => bindingAvailable(hotkeys, binding, id),
      pauseHotkeys: () => setPaused(true),
      resumeHotkeys: () => setPaused(false),
      getDisplayParts: (binding) => getDisplayParts(binding, apple),
    }),
    [hotkeys, defaults, apple, updateHotkey, resetHotkey],
  );
  return <HotkeyContext.Provider value={value}>{children}</HotkeyContext.Provider>;
}

export function useHotkeys(): HotkeyValue {
  const value = useContext(HotkeyContext);
  if (!value) throw new Error('useHotkeys must be used within HotkeyProvider');
  return value;
}

/** For places that also render outside the work view's providers (tests, previews). */
export function useOptionalHotkeys(): HotkeyValue | null {
  return useContext(HotkeyContext);
}
