import type { ComponentType } from 'react';

import { createSeam } from '../lib/createSeam';

/** The keyboard-shortcut editor (the shortcuts module registers it). */
export const shortcutsBlockSlot = createSeam<ComponentType | null>(null);

/** The guided tours' block of the About section (the onboarding module registers it). */
export const toursBlockSlot = createSeam<ComponentType | null>(null);
