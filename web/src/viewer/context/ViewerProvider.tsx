// The viewer's context, mounted for the whole application: the live engine interfaces
// (bridges), the actions built on them, the sidebar and mode flags and the hooks that
// follow zoom, scroll, spread, pan and rotation without re-rendering.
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
import { BridgeRegistry, ImmediateHooks, type SlotName, type SlotStates } from './bridgeSlots';
import { getEffectivePermission, type PermissionFlag } from './permissions';

export interface ScrollApi {
  scrollToPage(page: number, behavior?: ScrollBehavior): void;
}
export interface ZoomApi {
  zoomIn(): void;
  zoomOut(): void;
  requestZoom(level: SlotStates['zoom']['level']): void;
}
export interface PanApi {
  enablePan(): void;
  disablePan(): void;
  togglePan(): void;
}
export interface SpreadApi {
  setSpreadMode(mode: 'none' | 'odd'): void;
}
export interface RotationApi {
  setRotation(quarterTurns: number): void;
}
export interface SearchApi {
  search(query: string): Promise<void>;
  goToResult(index: number): void;
  clear(): void;
}
export interface SelectionApi {
  copyToClipboard(): void;
  getFormattedSelection(): string;
  selectAll(): void;
}
export interface ExportApi {
  saveAsCopy(): Promise<Uint8Array>;
}
export interface PrintApi {
  print(): void;
}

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
  const version = useSyncExternalStore(
    useCallback((listener: () => void) => registry.subscribe(listener), [registry]),
    () => registry.version,
  );
  const [flags, setFlags] = useState<ViewerFlags>(INITIAL_FLAGS);
  const hooks = useRef({
    zoom: new ImmediateHooks<[number]>(),
    scroll: new ImmediateHooks<[number, number]>(),
    spread: new ImmediateHooks<[string, boolean]>(),
    pan: new ImmediateHooks<[boolean]>(),
    rotation: new ImmediateHooks<[number]>(),
  }).current;
  const applyChangesRef = useRef<(() => Promise<void>) | null>(null);
  const editStore = useRef(new EditStore()).current;

  const api = useCallback(<A,>(slot: SlotName) => registry.api<A>(slot), [registry]);

  const actions = useMemo(() => {
    const scroll = () => api<ScrollApi>('scroll');
    const totalPages = () => registry.state('scroll').totalPages;
    const currentPage = () => registry.state('scroll').currentPage;
    const goTo = (page: number, behavior?: ScrollBehavior) =>
      safely('scroll', () => scroll()?.scrollToPage(page, behavior));
    return {
      registry,
      editStore,
      registerBridge: <S extends SlotName>(slot: S, record: { state: SlotStates[S]; api: unknown } | null) =>
        registry.register(slot, record),
      scrollActions: {
        scrollToPage: goTo,
        scrollToFirstPage: () => totalPages() > 0 && goTo(1),
        scrollToPreviousPage: () => totalPages() > 0 && goTo(Math.max(1, currentPage() - 1)),
        scrollToNextPage: () => totalPages() > 0 && goTo(Math.min(totalPages(), currentPage() + 1)),
        scrollToLastPage: () => totalPages() > 0 && goTo(totalPages()),
      },
      zoomActions: {
        zoomIn: () => safely('zoom', () => api<ZoomApi>('zoom')?.zoomIn()),
        zoomOut: () => safely('zoom', () => api<ZoomApi>('zoom')?.zoomOut()),
        requestZoom: (level: SlotStates['zoom']['level']) =>
          safely('zoom', () => api<ZoomApi>('zoom')?.requestZoom(level)),
        setZoomLevel: (factor: number) => safely('zoom', () => api<ZoomApi>('zoom')?.requestZoom(factor)),
      },
      panActions: {
        enablePan: () => safely('pan', () => api<PanApi>('pan')?.enablePan()),
        disablePan: () => safely('pan', () => api<PanApi>('pan')?.disablePan()),
        togglePan: () => safely('pan', () => api<PanApi>('pan')?.togglePan()),
      },
      getPanState: () => registry.state('pan'),
      spreadActions: {
        getSpreadMode: () => registry.state('spread').spreadMode,
        setSpreadMode: (mode: 'none' | 'odd') =>
          safely('spread', () => api<SpreadApi>('spread')?.setSpreadMode(mode)),
        toggleSpreadMode: () =>
          safely('spread', () =>
            api<SpreadApi>('spread')?.setSpreadMode(registry.state('spread').isDualPage ? 'none' : 'odd'),
          ),
      },
      rotationActions: {
        getRotation: () => registry.state('rotation').rotation,
        setRotation: (turns: number) =>
          safely('rotation', () => api<RotationApi>('rotation')?.setRotation(turns)),
        rotateForward: () =>
          safely('rotation', () =>
            api<RotationApi>('rotation')?.setRotation(registry.state('rotation').rotation + 1),
          ),
        rotateBackward: () =>
          safely('rotation', () =>
            api<RotationApi>('rotation')?.setRotation(registry.state('rotation').rotation + 3),
          ),
      },
      searchActions: {
        search: (query: string) => api<SearchApi>('search')?.search(query) ?? Promise.resolve(),
        next: () => {
          const { results, activeIndex } = registry.state('search');
          if (results?.length) api<SearchApi>('search')?.goToResult(activeIndex % results.length);
        },
        previous: () => {
          const { results, activeIndex } = registry.state('search');
          if (results?.length)
            api<SearchApi>('search')?.goToResult((activeIndex - 2 + results.length) % results.length);
        },
        clear: () => api<SearchApi>('search')?.clear(),
        goToResult: (index: number) => api<SearchApi>('search')?.goToResult(index),
      },
      selectionActions: {
        copyToClipboard: () => api<SelectionApi>('selection')?.copyToClipboard(),
        getFormattedSelection: () => api<SelectionApi>('selection')?.getFormattedSelection() ?? '',
        selectAll: () => api<SelectionApi>('selection')?.selectAll(),
      },
      exportActions: {
        saveAsCopy: async (): Promise<Uint8Array | null> => {
          try {
            return (await api<ExportApi>('export')?.saveAsCopy()) ?? null;
          } catch (error) {
            console.error('Failed to save PDF copy:', error);
            return null;
          }
        },
      },
      printActions: { print: () => safely('print', () => api<PrintApi>('print')?.print()) },
      getScrollState: () => registry.state('scroll'),
      getZoomState: () => registry.state('zoom'),
      getSpreadState: () => registry.state('spread'),
      getRotationState: () => registry.state('rotation'),
      getSearchState: () => registry.state('search'),
      getSelectionState: () => registry.state('selection'),
      getExportState: () => registry.state('export'),
      getDocumentPermissions: () => registry.state('permissions'),
      hasPermission: (flag: PermissionFlag) => getEffectivePermission(registry.state('permissions'), flag),
      registerImmediateZoomUpdate: (callback: (percent: number) => void) => hooks.zoom.register(callback),
      registerImmediateScrollUpdate: (callback: (page: number, total: number) => void) =>
        hooks.scroll.register(callback),
      registerImmediateSpreadUpdate: (callback: (mode: string, dual: boolean) => void) =>
        hooks.spread.register(callback),
      registerImmediatePanUpdate: (callback: (panning: boolean) => void) => hooks.pan.register(callback),
      registerImmediateRotationUpdate: (callback: (rotation: number) => void) =>
        hooks.rotation.register(callback),
      triggerImmediateZoomUpdate: (percent: number) => hooks.zoom.trigger(percent),
      triggerImmediateScrollUpdate: (page: number, total: number) => hooks.scroll.trigger(page, total),
      triggerImmediateSpreadUpdate: (mode: string, dual: boolean) => hooks.spread.trigger(mode, dual),
      triggerImmediatePanUpdate: (panning: boolean) => hooks.pan.trigger(panning),
      triggerImmediateRotationUpdate: (rotation: number) => hooks.rotation.trigger(rotation),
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
  }, [api, registry, hooks, editStore]);
  return useMemo(() => ({ ...actions, flags, version }), [actions, flags, version]);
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
