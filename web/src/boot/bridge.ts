// The only module that touches the command bridge the desktop framework injects
// into the page. Everything else reaches the shell through these functions.

type BridgeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

/** A `Blob` (or `File`) travels as its bytes: WebKit must never be handed a Blob body. */
export type CommandArgs = BridgeArgs | Blob;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type EventTargetSpec = { kind: 'Any' } | { kind: 'AnyLabel'; label: string };

export interface ListenOptions {
  /** A window label, or a full target; every window's events when absent. */
  target?: string | EventTargetSpec;
}

export type Unsubscribe = () => Promise<void>;

interface BridgeInternals {
  invoke(cmd: string, args?: BridgeArgs, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  metadata?: { currentWindow?: { label: string }; currentWebview?: { label: string } };
}

declare global {
  interface Window {
    __TAURI_INTERNALS__?: BridgeInternals;
  }
}

function bridge(): BridgeInternals {
  const internals = typeof window === 'undefined' ? undefined : window.__TAURI_INTERNALS__;
  if (!internals) throw new Error('The desktop bridge is not available in this page');
  return internals;
}

function blobBytes(blob: Blob): Promise<Uint8Array> {
  if (typeof blob.arrayBuffer === 'function') {
    return blob.arrayBuffer().then((buffer) => new Uint8Array(buffer));
  }
  // Older Blob implementations (test DOMs) only offer the FileReader.
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error ?? new Error('The file could not be read'));
    reader.readAsArrayBuffer(blob);
  });
}

export function invokeCommand<T = unknown>(
  name: string,
  args: CommandArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  try {
    const internals = bridge();
    if (args instanceof Blob) {
      return blobBytes(args).then((bytes) => internals.invoke(name, bytes, options) as Promise<T>);
    }
    return internals.invoke(name, args, options) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

function toTarget(target: ListenOptions['target']): EventTargetSpec {
  if (target === undefined) return { kind: 'Any' };
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  return target;
}

export async function listenShellEvent<T = unknown>(
  event: string,
  handler: (event: ShellEvent<T>) => void,
  options: ListenOptions = {},
): Promise<Unsubscribe> {
  const internals = bridge();
  const handlerId = internals.transformCallback((raw) => handler(raw as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = (await internals.invoke('plugin:event|listen', {
      event,
      target: toTarget(options.target),
      handler: handlerId,
    })) as number;
  } catch (error) {
    internals.unregisterCallback(handlerId);
    throw error;
  }
  let active = true;
  return async () => {
    if (!active) return;
    active = false;
    internals.unregisterCallback(handlerId);
    await internals.invoke('plugin:event|unlisten', { event, eventId });
  };
}

/** The label of the window this page runs in ("main" when the bridge does not say). */
export function currentWindowLabel(): string {
  const internals = typeof window === 'undefined' ? undefined : window.__TAURI_INTERNALS__;
  return internals?.metadata?.currentWindow?.label ?? 'main';
}
