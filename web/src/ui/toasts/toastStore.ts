import { buildToast, isSameToast, toProgressPercent, type Toast, type ToastOptions } from './toastModel';

type Listener = () => void;

/** The shown toasts, with repeats counted on one toast and timed removal. */
export class ToastStore {
  private toasts: Toast[] = [];
  private readonly listeners = new Set<Listener>();
  private readonly timers = new Map<string, ReturnType<typeof setTimeout>>();

  getToasts = (): readonly Toast[] => this.toasts;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(toasts: Toast[]): void {
    this.toasts = toasts;
    for (const listener of this.listeners) listener();
  }

  show = (options: ToastOptions): string => {
    if (options.id === undefined) {
      const repeat = this.toasts.find((toast) => isSameToast(toast, options));
      if (repeat) {
        this.set(
          this.toasts.map((toast) =>
            toast.id === repeat.id
              ? { ...toast, count: (toast.count ?? 1) + 1, createdAt: Date.now() }
              : toast,
          ),
        );
        return repeat.id;
      }
    }
    const toast = buildToast(options, Date.now());
    this.clearTimer(toast.id);
    this.set([...this.toasts.filter((existing) => existing.id !== toast.id), toast]);
    if (!toast.isPersistentPopup) {
      this.timers.set(
        toast.id,
        setTimeout(() => this.dismiss(toast.id), toast.durationMs),
      );
    }
    return toast.id;
  };

  update = (id: string, changes: Partial<Toast>): void => {
    this.set(this.toasts.map((toast) => (toast.id === id ? { ...toast, ...changes } : toast)));
  };

  updateProgress = (id: string, value: number): void => {
    const progress = toProgressPercent(value);
    this.set(
      this.toasts.map((toast) =>
        toast.id === id
          ? { ...toast, progress, justCompleted: progress === 100 && toast.progress !== 100 }
          : toast,
      ),
    );
  };

  toggleExpanded = (id: string): void => {
    this.set(
      this.toasts.map((toast) => (toast.id === id ? { ...toast, isExpanded: !toast.isExpanded } : toast)),
    );
  };

  dismiss = (id: string): void => {
    this.clearTimer(id);
    if (this.toasts.some((toast) => toast.id === id))
      this.set(this.toasts.filter((toast) => toast.id !== id));
  };

  dismissAll = (): void => {
    for (const id of this.timers.keys()) this.clearTimer(id);
    this.set([]);
  };

  private clearTimer(id: string): void {
    const timer = this.timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(id);
  }
}

// Code outside the component tree (the HTTP error step, for one) raises toasts
// before the provider exists; those wait here until it mounts.
let activeStore: ToastStore | null = null;
const pending: ToastOptions[] = [];

export function showToast(options: ToastOptions): void {
  if (activeStore) activeStore.show(options);
  else pending.push(options);
}

export function attachToastStore(store: ToastStore): () => void {
  activeStore = store;
  for (const options of pending.splice(0)) store.show(options);
  return () => {
    if (activeStore === store) activeStore = null;
  };
}
