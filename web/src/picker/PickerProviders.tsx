import { Loader } from '@mantine/core';
import { lazy, Suspense, useEffect, type ReactNode } from 'react';

import { searchBoxSlot, toolPanelSlot } from '../frame/main/workbenchViews';
import { SuperSearchBox } from '../search/SuperSearchBox';
import { shortcutsBlockSlot } from '../settings/settingsSlots';
import { HotkeyProvider } from '../shortcuts/HotkeyProvider';
import { FavoritesProvider } from './FavoritesProvider';
import { PickerPanel } from './PickerPanel';

const LazyShortcutsBlock = lazy(() => import('../shortcuts/ShortcutsBlock'));

function ShortcutsBlock() {
  return (
    <Suspense fallback={<Loader size="sm" />}>
      <LazyShortcutsBlock />
    </Suspense>
  );
}

/** The tool shortcuts and favourites, and the picker, search box and shortcut editor in the frame's places. */
export function PickerProviders({ children }: { children: ReactNode }) {
  useEffect(() => {
    toolPanelSlot.set(PickerPanel);
    searchBoxSlot.set(SuperSearchBox);
    shortcutsBlockSlot.set(ShortcutsBlock);
    return () => {
      toolPanelSlot.reset();
      searchBoxSlot.reset();
      shortcutsBlockSlot.reset();
    };
  }, []);
  return (
    <HotkeyProvider>
      <FavoritesProvider>{children}</FavoritesProvider>
    </HotkeyProvider>
  );
}
