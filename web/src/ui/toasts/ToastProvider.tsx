import { createContext, useContext, useEffect, useMemo, useSyncExternalStore, type ReactNode } from 'react';

import { ToastRenderer } from './ToastRenderer';
import { attachToastStore, ToastStore } from './toastStore';

type ToastApi = Pick<ToastStore, 'show' | 'update' | 'updateProgress' | 'dismiss' | 'dismissAll'>;

const ToastContext = createContext<ToastApi | null>(null);

export function ToastProvider({ children }: { children: ReactNode }) {
  const store = useMemo(() => new ToastStore(), []);
  const toasts = useSyncExternalStore(store.subscribe, store.getToasts);

  useEffect(() => attachToastStore(store), [store]);

  useEffect(() => {
    const onToggle = (event: Event) => {
      const id = (event as CustomEvent<{ id?: string }>).detail?.id;
      if (id) store.toggleExpanded(id);
    };
    window.addEventListener('toast:toggle', onToggle);
    return () => window.removeEventListener('toast:toggle', onToggle);
  }, [store]);

  return (
    <ToastContext.Provider value={store}>
      {children}
      <ToastRenderer toasts={toasts} onDismiss={store.dismiss} onToggle={store.toggleExpanded} />
    </ToastContext.Provider>
  );
}

export function useToast(): ToastApi {
  const context = useContext(ToastContext);
  if (!context) throw new Error('useToast must be used within ToastProvider');
  return context;
}
