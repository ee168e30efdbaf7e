import { Loader } from '@mantine/core';
import { lazy, Suspense, useEffect, type ReactNode } from 'react';

import { searchBoxSlot, toolPanelSlot } from '../services/workbench/workbenchViews';
import { SuperSearchBox } from '../search/SuperSearchBox';
import { GameLauncher } from '../onboarding/game/GameLauncher';
import ToursBlock from '../onboarding/tours/ToursBlock';
import { TourOrchestrationProvider } from '../onboarding/tours/TourOrchestrationProvider';
import { shortcutsBlockSlot, toursBlockSlot } from '../settings/settingsSlots';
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

/**
 * The tool shortcuts, favourites, guided tours and hidden game, and the picker, search box, shortcut editor
 * and tours block in the frame's places.
 */
export function PickerProviders({ children }: { children: ReactNode }) {
  useEffect(() => {
    toolPanelSlot.set(PickerPanel);
    searchBoxSlot.set(SuperSearchBox);
    shortcutsBlockSlot.set(ShortcutsBlock);
    toursBlockSlot.set(ToursBlock);
    return () => {
      toolPanelSlot.reset();
      searchBoxSlot.reset();
      shortcutsBlockSlot.reset();
      toursBlockSlot.reset();
    };
  }, []);
  return (
    <HotkeyProvider>
      <FavoritesProvider>
        <TourOrchestrationProvider>{children}</TourOrchestrationProvider>
        <GameLauncher />
      </FavoritesProvider>
    </HotkeyProvider>
  );
}
