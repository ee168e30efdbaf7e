import { createContext, useContext } from 'react';

/** How restore reads and sets the shown workbench and the viewer's active file. */
export interface WorkbenchBridge {
  getWorkbench: () => string;
  setWorkbench: (workbench: string) => void;
  getActiveFileId: () => string | null;
  setActiveFileId: (id: string | null) => void;
  /** Subscribes to changes of either; returns the unsubscribe. */
  subscribe: (listener: () => void) => () => void;
}

/** Until the frame's navigation and the viewer fill it in: the viewer, no active file. */
export const defaultWorkbenchBridge: WorkbenchBridge = {
  getWorkbench: () => 'viewer',
  setWorkbench: () => undefined,
  getActiveFileId: () => null,
  setActiveFileId: () => undefined,
  subscribe: () => () => undefined,
};

export const WorkbenchBridgeContext = createContext<WorkbenchBridge>(defaultWorkbenchBridge);

export function useWorkbenchBridge(): WorkbenchBridge {
  return useContext(WorkbenchBridgeContext);
}
