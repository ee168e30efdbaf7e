import { Loader } from '@mantine/core';
import { lazy, Suspense, useEffect, type ReactNode } from 'react';

import { searchBoxSlot, toolPanelSlot } from '../services/workbench/workbenchViews';
import { SuperSearchBox } from '../search/SuperSearchBox';
import { GameLauncher } from '../onboarding/game/GameLauncher';
import { TourOrchestrationProvider } from '../onboarding/tours/TourOrchestrationProvider';
import { shortcutsBlockSlot, toursBlockSlot } from '../settings/settingsSlots';
import { HotkeyProvider } from '../shortcuts/HotkeyProvider';
import { QuietLoading } from '../ui/LoadingView';
import { FavoritesProvider } from './FavoritesProvider';

const LazyShortcutsBlock = lazy(() => import('../shortcuts/ShortcutsBlock'));
const LazyToursBlock = lazy(() => import('../onboarding/tours/ToursBlock'));
// The first screen shows no tool panel; its code comes in at the first idle moment, or when
// a file or a tool asks for the panel before that.
const loadPickerPanel = () => import('./PickerPanel');
const LazyPickerPanel = lazy(() => loadPickerPanel().then((module) => ({ default: module.PickerPanel })));

function ShortcutsBlock() {
  return (
    <Suspense fallback={<Loader size="sm" />}>
      <LazyShortcutsBlock />
    </Suspense>
  );
}

function ToursBlock() {
  return (
    <Suspense fallback={<Loader size="sm" />}>
      <LazyToursBlock />
    </Suspense>
  );
}

function PickerPanel() {
  return (
    <Suspense fallback={<QuietLoading />}>
      <LazyPickerPanel />
    </Suspense>
  );
}

/**
 * The tool shortcuts, favourites, guided tours and hidden game, and the picker, search box, shortcut editor
 * and tours block in the frame's places.
 */
export function PickerProviders({ children }: { children: ReactNode }) {
  useEffect(() => {
    const idle = requestIdleCallback(() => void loadPickerPanel());
    return () => cancelIdleCallback(idle);
  }, []);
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
