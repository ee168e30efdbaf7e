import { useSyncExternalStore } from 'react';

import { editorStore } from '../store/storeInstance';
import type { DeviceFamily, DeviceFonts } from '../writer/fallbackFonts';

// The list belongs to the writer's device fonts, so a new document's writer starts unlisted:
// the user is asked again before the browser's font list is read.
const listed = new WeakMap<DeviceFonts, readonly DeviceFamily[] | 'unavailable'>();
const listeners = new Set<() => void>();

export type DeviceListing = readonly DeviceFamily[] | 'unavailable' | null;

export function listingOf(fonts: DeviceFonts | undefined): DeviceListing {
  return fonts ? (listed.get(fonts) ?? null) : null;
}

/** Reads the system's font families once the user asks for them; every panel then sees the list. */
export async function listDeviceFonts(fonts: DeviceFonts): Promise<void> {
  listed.set(fonts, fonts.available ? await fonts.list() : 'unavailable');
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  const unsubscribeStore = editorStore().subscribe(listener);
  return () => {
    listeners.delete(listener);
    unsubscribeStore();
  };
}

/** The device font families listed for the current document's writer. */
export function useDeviceListing(): DeviceListing {
  return useSyncExternalStore(subscribe, () => listingOf(editorStore().writer?.deviceFonts));
}

export const listedFamilies = (listing: DeviceListing) =>
  listing === null || listing === 'unavailable' ? null : listing;
