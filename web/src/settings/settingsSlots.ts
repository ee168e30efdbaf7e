import type { ComponentType } from 'react';

import { createSeam } from '../services/seams/workbenchSeams';

/** The keyboard-shortcut editor (the shortcuts module registers it). */
export const shortcutsBlockSlot = createSeam<ComponentType | null>(null);

/** The guided tours' block of the About section (the onboarding module registers it). */
export const toursBlockSlot = createSeam<ComponentType | null>(null);
