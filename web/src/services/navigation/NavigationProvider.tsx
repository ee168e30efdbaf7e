import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useReducer,
  useRef,
  useState,
  type ReactNode,
} from 'react';

import type { ToolId } from '../toolRegistry/toolIds';
import {
  INITIAL_NAVIGATION_STATE,
  navigationReducer,
  type NavigationAction,
  type NavigationState,
} from './navigationReducer';
import type { WorkbenchType } from './workbench';

export interface NavigationWarningHandlers {
  onApplyAndContinue?: () => Promise<void> | void;
  onExportAndContinue?: () => Promise<void> | void;
  onDiscardAndContinue?: () => Promise<void> | void;
}

export interface NavigationActions {
  setWorkbench: (workbench: WorkbenchType) => void;
  restoreWorkbench: (workbench: WorkbenchType) => void;
  setSelectedTool: (toolId: ToolId | null) => void;
  setToolAndWorkbench: (toolId: ToolId | null, workbench: WorkbenchType) => void;
  setHasUnsavedChanges: (value: boolean) => void;
  registerUnsavedChangesChecker: (checker: () => boolean) => void;
  unregisterUnsavedChangesChecker: () => void;
  requestNavigation: (action: () => void) => void;
  confirmNavigation: () => void;
  cancelNavigation: () => void;
  clearToolSelection: () => void;
  registerNavigationWarningHandlers: (handlers: NavigationWarningHandlers) => void;
  unregisterNavigationWarningHandlers: () => void;
  /** Whether leaving now would lose edits (the flag or the registered checker). */
  hasUnsavedNow: () => boolean;
  /** The state with every dispatch so far applied, which a render may not show yet. */
  current: () => NavigationState;
}

interface NavigationContextValue {
  state: NavigationState;
  actions: NavigationActions;
}

const NavigationContext = createContext<NavigationContextValue | null>(null);
// Apart from the state: a workbench registers its handlers as it opens, and only the
// unsaved-changes dialog reads them, so registering must not redraw the whole frame.
const WarningHandlersContext = createContext<NavigationWarningHandlers | null>(null);

export function NavigationProvider({ children }: { children: ReactNode }) {
  const [state, dispatchToReact] = useReducer(navigationReducer, INITIAL_NAVIGATION_STATE);
  // The state as of the last dispatch, before React renders it: a store update of a higher
  // priority (arriving files) can render first with the older state, and a decision taken
  // there (leave for the viewer) must see where the user already is.
  const latest = useRef(INITIAL_NAVIGATION_STATE);
  const dispatch = useCallback((action: NavigationAction) => {
    latest.current = navigationReducer(latest.current, action);
    dispatchToReact(action);
  }, []);
  const checker = useRef<(() => boolean) | null>(null);
  const [warningHandlers, setWarningHandlers] = useState<NavigationWarningHandlers>({});

  const hasUnsavedNow = useCallback(() => {
    if (latest.current.hasUnsavedChanges) return true;
    try {
      return checker.current?.() ?? false;
    } catch (error) {
      console.error('[navigation] unsaved-changes check failed:', error);
      return false;
    }
  }, []);

  const actions = useMemo<NavigationActions>(
    () => ({
      setWorkbench: (workbench) => dispatch({ type: 'setWorkbench', workbench, unsaved: hasUnsavedNow() }),
      restoreWorkbench: (workbench) => dispatch({ type: 'restoreWorkbench', workbench }),
      setSelectedTool: (toolId) => dispatch({ type: 'setSelectedTool', toolId }),
      setToolAndWorkbench: (toolId, workbench) =>
        dispatch({ type: 'setToolAndWorkbench', toolId, workbench, unsaved: hasUnsavedNow() }),
      setHasUnsavedChanges: (value) => dispatch({ type: 'setHasUnsavedChanges', value }),
      registerUnsavedChangesChecker: (next) => {
        checker.current = next;
      },
      unregisterUnsavedChangesChecker: () => {
        checker.current = null;
      },
      requestNavigation: (run) => {
        if (hasUnsavedNow()) dispatch({ type: 'defer', run });
        else run();
      },
      confirmNavigation: () => {
        const pending = latest.current.pendingNavigation;
        dispatch({ type: 'confirm' });
        if (pending?.kind === 'action') pending.run();
      },
      cancelNavigation: () => dispatch({ type: 'cancel' }),
      clearToolSelection: () => dispatch({ type: 'clearToolSelection' }),
      registerNavigationWarningHandlers: (handlers) => setWarningHandlers(handlers),
      unregisterNavigationWarningHandlers: () => setWarningHandlers({}),
      hasUnsavedNow,
      current: () => latest.current,
    }),
    [dispatch, hasUnsavedNow],
  );

  const value = useMemo(() => ({ state, actions }), [state, actions]);
  return (
    <NavigationContext.Provider value={value}>
      <WarningHandlersContext.Provider value={warningHandlers}>{children}</WarningHandlersContext.Provider>
    </NavigationContext.Provider>
  );
}

function useNavigationContext(hook: string): NavigationContextValue {
  const context = useContext(NavigationContext);
  if (!context) throw new Error(`${hook} must be used within NavigationProvider`);
  return context;
}

export function useNavigationState(): NavigationState {
  return useNavigationContext('useNavigationState').state;
}

export function useNavigationActions(): NavigationActions {
  return useNavigationContext('useNavigationActions').actions;
}

export function useNavigationWarningHandlers(): NavigationWarningHandlers {
  const handlers = useContext(WarningHandlersContext);
  if (!handlers) throw new Error('useNavigationWarningHandlers must be used within NavigationProvider');
  return handlers;
}

/** The navigation actions when mounted, else null (for hooks that also run outside the frame). */
export function useOptionalNavigationActions(): NavigationActions | null {
  return useContext(NavigationContext)?.actions ?? null;
}
