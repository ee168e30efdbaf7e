import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

/** A button a workbench puts on the bar (and the reader rail mirrors by id). */
export interface WorkbenchBarButton {
  id: string;
  label: string;
  icon?: ReactNode;
  order?: number;
  active?: boolean;
  disabled?: boolean;
}

interface WorkbenchBarValue {
  buttons: WorkbenchBarButton[];
  actions: Readonly<Record<string, () => void>>;
  allDisabled: boolean;
  registerButtons: (buttons: WorkbenchBarButton[]) => void;
  unregisterButtons: (ids: string[]) => void;
  setAction: (id: string, action: (() => void) | null) => void;
  setAllButtonsDisabled: (disabled: boolean) => void;
  clear: () => void;
}

const WorkbenchBarContext = createContext<WorkbenchBarValue | null>(null);

function sortButtons(buttons: WorkbenchBarButton[]): WorkbenchBarButton[] {
  return [...buttons].sort((a, b) => (a.order ?? 0) - (b.order ?? 0) || a.id.localeCompare(b.id));
}

export function WorkbenchBarProvider({ children }: { children: ReactNode }) {
  const [buttons, setButtons] = useState<WorkbenchBarButton[]>([]);
  const [actions, setActions] = useState<Record<string, () => void>>({});
  const [allDisabled, setAllButtonsDisabled] = useState(false);

  const registerButtons = useCallback((added: WorkbenchBarButton[]) => {
    setButtons((current) => {
      const byId = new Map(current.map((button) => [button.id, button]));
      for (const button of added) byId.set(button.id, { ...byId.get(button.id), ...button });
      return sortButtons([...byId.values()]);
    });
  }, []);
  const unregisterButtons = useCallback((ids: string[]) => {
    setButtons((current) => current.filter((button) => !ids.includes(button.id)));
  }, []);
  const setAction = useCallback((id: string, action: (() => void) | null) => {
    setActions((current) => {
      const next = { ...current };
      if (action) next[id] = action;
      else delete next[id];
      return next;
    });
  }, []);
  const clear = useCallback(() => {
    setButtons([]);
    setActions({});
  }, []);

  const value = useMemo(
    () => ({
      buttons,
      actions,
      allDisabled,
      registerButtons,
      unregisterButtons,
      setAction,
      setAllButtonsDisabled,
      clear,
    }),
    [buttons, actions, allDisabled, registerButtons, unregisterButtons, setAction, clear],
  );
  return <WorkbenchBarContext.Provider value={value}>{children}</WorkbenchBarContext.Provider>;
}

export function useWorkbenchBar(): WorkbenchBarValue {
  const context = useContext(WorkbenchBarContext);
  if (!context) throw new Error('useWorkbenchBar must be used within WorkbenchBarProvider');
  return context;
}
