import type { ComponentType } from 'react';

import { createSeam } from '../../lib/createSeam';
import type { BaseWorkbench } from '../navigation/workbench';

type Views = Partial<Record<BaseWorkbench, ComponentType>>;

/** The views of the built-in workbenches, registered by the modules that draw them. */
export const workbenchViewsSeam = createSeam<Views>({});

export function registerWorkbenchView(name: BaseWorkbench, view: ComponentType): () => void {
  workbenchViewsSeam.set({ ...workbenchViewsSeam.get(), [name]: view });
  return () => {
    const rest = { ...workbenchViewsSeam.get() };
    if (rest[name] === view) delete rest[name];
    workbenchViewsSeam.set(rest);
  };
}

/** The picker's search box and the tool panel (the picker registers them). */
export const searchBoxSlot = createSeam<ComponentType | null>(null);
export const toolPanelSlot = createSeam<ComponentType | null>(null);
