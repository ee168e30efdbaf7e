import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useRef,
  useState,
  type ComponentType,
  type ReactNode,
} from 'react';

import { useToolRegistry } from '../toolRegistry/toolRegistryContext';
import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import type { Preferences } from '../../ui/preferences/preferences';

type ToolPanelMode = Preferences['defaultToolPanelMode'];
import { useNavigationActions, useNavigationState } from '../navigation/NavigationProvider';
import { DEFAULT_WORKBENCH, type CustomWorkbench } from '../navigation/workbench';
import { planToolSelect, type LeftPanelView } from './planToolSelect';

/** A workbench a tool brings along (the text editor, compare, …). */
export interface CustomWorkbenchView {
  id: string;
  workbenchId: CustomWorkbench;
  label: string;
  component: ComponentType<{ data: unknown }>;
  data?: unknown;
  hideToolPanel?: boolean;
}

export interface ToolWorkflowState {
  leftPanelView: LeftPanelView;
  readerMode: boolean;
  toolPanelMode: ToolPanelMode;
  previewFile: File | null;
  searchQuery: string;
  customWorkbenchViews: CustomWorkbenchView[];
}

export interface ToolWorkflowActions {
  handleToolSelect: (id: string) => void;
  handleToolSelectForced: (id: string) => void;
  handleBackToTools: () => void;
  setReaderMode: (on: boolean) => void;
  setLeftPanelView: (view: LeftPanelView) => void;
  setToolPanelMode: (mode: ToolPanelMode) => void;
  setPreviewFile: (file: File | null) => void;
  setSearchQuery: (text: string) => void;
  registerToolReset: (id: string, reset: () => void) => void;
  resetTool: (id: string) => void;
  registerCustomWorkbenchView: (view: CustomWorkbenchView) => void;
  unregisterCustomWorkbenchView: (id: string) => void;
  setCustomWorkbenchViewData: (id: string, data: unknown) => void;
  clearCustomWorkbenchViewData: (id: string) => void;
  /** A preview import that must finish before a tool changes (set by the viewer). */
  setPreviewImportFinisher: (finish: (() => Promise<void>) | null) => void;
}

const ToolWorkflowContext = createContext<{ state: ToolWorkflowState; actions: ToolWorkflowActions } | null>(
  null,
);

export function ToolWorkflowProvider({ children }: { children: ReactNode }) {
  const { preferences, updatePreference } = usePreferences();
  const registry = useToolRegistry();
  const navigation = useNavigationState();
  const nav = useNavigationActions();

  const [leftPanelView, setLeftPanelView] = useState<LeftPanelView>('toolPicker');
  const [readerMode, setReaderMode] = useState(() => window.location.pathname.startsWith('/reader'));
  const [toolPanelMode, setToolPanelModeState] = useState<ToolPanelMode>(preferences.defaultToolPanelMode);
  const [previewFile, setPreviewFileState] = useState<File | null>(null);
  const [searchQuery, setSearchQuery] = useState('');
  const [customWorkbenchViews, setCustomViews] = useState<CustomWorkbenchView[]>([]);
  const resets = useRef(new Map<string, () => void>());
  const previewFinisher = useRef<(() => Promise<void>) | null>(null);

  const live = useRef({ navigation, registry });
  live.current = { navigation, registry };

  const select = useCallback(
    (id: string, forced: boolean) => {
      const { navigation: current, registry: tools } = live.current;
      const plan = planToolSelect(
        {
          selectedTool: current.selectedTool,
          workbench: current.workbench,
          hasUnsavedChanges: nav.hasUnsavedNow(),
          previewImportPending: previewFinisher.current !== null,
        },
        id,
        { getToolById: tools.getToolById, availability: tools.toolAvailability, forced },
      );
      switch (plan.kind) {
        case 'ignore':
          return;
        case 'defer':
          nav.requestNavigation(() => select(id, true));
          return;
        case 'finishPreviewFirst': {
          const finish = previewFinisher.current;
          previewFinisher.current = null;
          void finish?.()
            .catch((error: unknown) => console.error('[toolWorkflow] preview import failed:', error))
            .finally(() => select(id, forced));
          return;
        }
        case 'select':
          setReaderMode(plan.readerMode);
          if (plan.leftPanelView) setLeftPanelView(plan.leftPanelView);
          setSearchQuery('');
          if (plan.workbench) nav.setToolAndWorkbench(plan.toolId, plan.workbench);
          else nav.setSelectedTool(plan.toolId);
      }
    },
    [nav],
  );

  const actions = useMemo<ToolWorkflowActions>(
    () => ({
      handleToolSelect: (id) => select(id, false),
      handleToolSelectForced: (id) => select(id, true),
      handleBackToTools: () =>
        nav.requestNavigation(() => {
          setLeftPanelView('toolPicker');
          setReaderMode(false);
          nav.setSelectedTool(null);
        }),
      setReaderMode,
      setLeftPanelView,
      setToolPanelMode: (mode) => {
        setToolPanelModeState(mode);
        updatePreference('defaultToolPanelMode', mode);
      },
      setPreviewFile: (file) => {
        setPreviewFileState(file);
        if (file) nav.setWorkbench('viewer');
      },
      setSearchQuery,
      registerToolReset: (id, reset) => resets.current.set(id, reset),
      resetTool: (id) => resets.current.get(id)?.(),
      registerCustomWorkbenchView: (view) =>
        setCustomViews((views) => [...views.filter((existing) => existing.id !== view.id), view]),
      unregisterCustomWorkbenchView: (id) => {
        setCustomViews((views) => views.filter((view) => view.id !== id));
        // A panel offers its view again when its translations change or it is mounted
        // anew; the view is left only with its tool, else a fresh result is never seen.
        const { workbench, selectedTool } = live.current.navigation;
        if (workbench === `custom:${id}` && selectedTool !== id) nav.restoreWorkbench(DEFAULT_WORKBENCH);
      },
      setCustomWorkbenchViewData: (id, data) =>
        setCustomViews((views) => views.map((view) => (view.id === id ? { ...view, data } : view))),
      clearCustomWorkbenchViewData: (id) =>
        setCustomViews((views) =>
          views.map((view) => (view.id === id ? { ...view, data: undefined } : view)),
        ),
      setPreviewImportFinisher: (finish) => {
        previewFinisher.current = finish;
      },
    }),
    [nav, select, updatePreference],
  );

  const state = useMemo<ToolWorkflowState>(
    () => ({ leftPanelView, readerMode, toolPanelMode, previewFile, searchQuery, customWorkbenchViews }),
    [leftPanelView, readerMode, toolPanelMode, previewFile, searchQuery, customWorkbenchViews],
  );
  const value = useMemo(() => ({ state, actions }), [state, actions]);
  return <ToolWorkflowContext.Provider value={value}>{children}</ToolWorkflowContext.Provider>;
}

function useToolWorkflowContext(hook: string) {
  const context = useContext(ToolWorkflowContext);
  if (!context) throw new Error(`${hook} must be used within ToolWorkflowProvider`);
  return context;
}

export function useToolWorkflowState(): ToolWorkflowState {
  return useToolWorkflowContext('useToolWorkflowState').state;
}

export function useToolWorkflowActions(): ToolWorkflowActions {
  return useToolWorkflowContext('useToolWorkflowActions').actions;
}
