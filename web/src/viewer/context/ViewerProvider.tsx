// The viewer's context, mounted for the whole application: the interfaces the shown
// document publishes (bridges), the actions built on them, and the sidebar and mode flags.
import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';

import { EditStore } from '../editing/editStore';
import type { ViewState } from '../view/viewController';
import { BridgeRegistry, type Bridges, type SlotName } from './bridgeSlots';

export type RenderMode = 'normal' | 'dark' | 'sepia';
export type SidebarName = 'thumbnails' | 'bookmarks' | 'attachments' | 'layers' | 'comments';

export interface ViewerFlags {
  sidebars: Record<SidebarName, boolean>;
  hasLayers: boolean;
  isSearchOpen: boolean;
  isAnnotationsVisible: boolean;
  isAnnotationMode: boolean;
  activeFileId: string | null;
}

const INITIAL_FLAGS: ViewerFlags = {
  sidebars: { thumbnails: false, bookmarks: false, attachments: false, layers: false, comments: false },
  hasLayers: false,
  isSearchOpen: false,
  isAnnotationsVisible: true,
  isAnnotationMode: false,
  activeFileId: null,
};

function safely(name: string, call: () => void): void {
  try {
    call();
  } catch (error) {
    console.error(`[viewer] ${name} failed:`, error);
  }
}

function useViewerValue() {
  const registry = useRef(new BridgeRegistry()).current;
  const [flags, setFlags] = useState<ViewerFlags>(INITIAL_FLAGS);
  const applyChangesRef = useRef<(() => Promise<void>) | null>(null);
  const editStore = useRef(new EditStore()).current;

  const actions = useMemo(() => {
    const view = () => registry.get('view');
    const totalPages = () => view()?.getState().pageCount ?? 0;
    const currentPage = () => view()?.getState().currentPage ?? 1;
    const goTo = (page: number, behavior?: ScrollBehavior) =>
      safely('scroll', () => view()?.scrollToPage(page, behavior));
    return {
      registry,
      editStore,
      registerBridge: <S extends SlotName>(slot: S, bridge: Bridges[S] | null) =>
        registry.register(slot, bridge),
      scrollActions: {
        scrollToPage: goTo,
        scrollToFirstPage: () => totalPages() > 0 && goTo(1),
        scrollToPreviousPage: () => totalPages() > 0 && goTo(Math.max(1, currentPage() - 1)),
        scrollToNextPage: () => totalPages() > 0 && goTo(Math.min(totalPages(), currentPage() + 1)),
        scrollToLastPage: () => totalPages() > 0 && goTo(totalPages()),
      },
      panActions: {
        disablePan: () => safely('pan', () => view()?.setPanning(false)),
        togglePan: () => safely('pan', () => view()?.togglePan()),
      },
      rotationActions: {
        rotateForward: () => safely('rotation', () => view()?.rotateForward()),
        rotateBackward: () => safely('rotation', () => view()?.rotateBackward()),
      },
      exportActions: {
        saveAsCopy: async (): Promise<Uint8Array | null> => {
          try {
            return (await registry.get('export')?.saveAsCopy()) ?? null;
          } catch (error) {
            console.error('Failed to save PDF copy:', error);
            return null;
          }
        },
      },
      printActions: { print: () => safely('print', () => registry.get('print')?.print()) },
      getScrollState: () => ({ currentPage: currentPage(), totalPages: totalPages() }),
      toggleSidebar: (name: SidebarName) =>
        setFlags((current) => ({
          ...current,
          sidebars: { ...current.sidebars, [name]: !current.sidebars[name] },
        })),
      setSidebarOpen: (name: SidebarName, open: boolean) =>
        setFlags((current) =>
          current.sidebars[name] === open
            ? current
            : { ...current, sidebars: { ...current.sidebars, [name]: open } },
        ),
      setHasLayers: (hasLayers: boolean) =>
        setFlags((current) =>
          current.hasLayers === hasLayers
            ? current
            : {
                ...current,
                hasLayers,
                // Without layers the layers sidebar has nothing to show and no button to close it.
                sidebars: hasLayers ? current.sidebars : { ...current.sidebars, layers: false },
              },
        ),
      searchInterfaceActions: {
        open: () => setFlags((current) => ({ ...current, isSearchOpen: true })),
        close: () => setFlags((current) => ({ ...current, isSearchOpen: false })),
        toggle: () => setFlags((current) => ({ ...current, isSearchOpen: !current.isSearchOpen })),
      },
      toggleAnnotationsVisibility: () =>
        setFlags((current) => ({ ...current, isAnnotationsVisible: !current.isAnnotationsVisible })),
      setAnnotationMode: (isAnnotationMode: boolean) =>
        setFlags((current) => ({ ...current, isAnnotationMode })),
      setActiveFileId: (activeFileId: string | null) => setFlags((current) => ({ ...current, activeFileId })),
      applyChanges: () => applyChangesRef.current?.() ?? Promise.resolve(),
      setApplyChanges: (apply: (() => Promise<void>) | null) => {
        applyChangesRef.current = apply;
      },
    };
  }, [registry, editStore]);
  return useMemo(() => ({ ...actions, flags }), [actions, flags]);
}

export type ViewerContextValue = ReturnType<typeof useViewerValue>;

const ViewerContext = createContext<ViewerContextValue | null>(null);

export function ViewerProvider({ children }: { children: ReactNode }) {
  const value = useViewerValue();
  return <ViewerContext.Provider value={value}>{children}</ViewerContext.Provider>;
}

export function useViewer(): ViewerContextValue {
  const context = useContext(ViewerContext);
  if (!context) throw new Error('useViewer must be used within a ViewerProvider');
  return context;
}

/** The viewer context when mounted, else null (for parts that also live outside it). */
export function useOptionalViewer(): ViewerContextValue | null {
  return useContext(ViewerContext);
}

/**
 * A value of the shown document's view, or `fallback` while none is shown; the component is
 * drawn again when it changes. `select` must answer a plain value (a flag, a number).
 */
export function useShownView<T>(select: (state: ViewState) => T, fallback: T): T {
  const { registry } = useViewer();
  const subscribe = useCallback(
    (listener: () => void) => {
      let view = registry.get('view');
      let offView = view?.subscribe(listener);
      const offRegistry = registry.subscribe(() => {
        if (registry.get('view') === view) return;
        offView?.();
        view = registry.get('view');
        offView = view?.subscribe(listener);
        listener();
      });
      return () => {
        offView?.();
        offRegistry();
      };
    },
    [registry],
  );
  return useSyncExternalStore(subscribe, () => {
    const view = registry.get('view');
    return view ? select(view.getState()) : fallback;
  });
}
