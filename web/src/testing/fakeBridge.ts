// A stand-in for the desktop bridge, used by unit tests and injected into pages by
// the browser tests. It must stay self-contained: the browser tests ship the
// function's source text into the page, so it may not use imports or outer names.

export type FakeResponse =
  | { value?: unknown; error?: unknown; delayMs?: number }
  | { sequence: Array<{ value?: unknown; error?: unknown; delayMs?: number }> };

export interface FakeBridgeConfig {
  label?: string;
  /** Answers by command name; commands without an answer reject like an unknown command. */
  responses?: Record<string, FakeResponse>;
  /**
   * Readable files by path: contents in base64, or an address the bytes are fetched from
   * when read (a file of many megabytes would not fit in the script that installs this).
   */
  files?: Record<string, string | { url: string }>;
  openedFiles?: string[];
  windowFileIds?: string[];
}

export interface FakeBridgeCall {
  cmd: string;
  args: unknown;
}

export interface FakeBridge {
  calls: FakeBridgeCall[];
  respond(cmd: string, response: FakeResponse): void;
  handle(cmd: string, handler: (args: unknown) => unknown): void;
  queueOpenedFiles(paths: string[]): void;
  queueWindowFileIds(ids: string[]): void;
  addFile(path: string, base64: string): void;
  emit(event: string, payload?: unknown): number;
  listenerCount(event: string): number;
  callsOf(cmd: string): FakeBridgeCall[];
}

declare global {
  interface Window {
    __fakeBridge?: FakeBridge;
  }
}

export function installFakeBridge(config: FakeBridgeConfig = {}): FakeBridge {
  const callbacks = new Map<number, { fn: (payload: unknown) => void; once: boolean }>();
  const listeners = new Map<number, { event: string; handler: number }>();
  const responses = new Map<string, FakeResponse>(Object.entries(config.responses ?? {}));
  const handlers = new Map<string, (args: unknown) => unknown>();
  const sequencePositions = new Map<string, number>();
  const files = new Map<string, string | { url: string }>(Object.entries(config.files ?? {}));
  let openedFiles = [...(config.openedFiles ?? [])];
  let windowFileIds = [...(config.windowFileIds ?? [])];
  let nextCallbackId = 1;
  let nextEventId = 1;
  const label = config.label ?? 'main';

  const decodeBase64 = (text: string): ArrayBuffer => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
    return bytes.buffer;
  };

  const settle = (step: { value?: unknown; error?: unknown; delayMs?: number }): Promise<unknown> =>
    new Promise((resolve, reject) => {
      const finish = () => ('error' in step ? reject(step.error) : resolve(step.value ?? null));
      if (step.delayMs) setTimeout(finish, step.delayMs);
      else queueMicrotask(finish);
    });

  const answer = (cmd: string, response: FakeResponse): Promise<unknown> => {
    if (!('sequence' in response)) return settle(response);
    const position = sequencePositions.get(cmd) ?? 0;
    sequencePositions.set(cmd, position + 1);
    const steps = response.sequence;
    const step = steps[Math.min(position, steps.length - 1)] ?? {};
    return settle(step);
  };

  const emit = (event: string, payload?: unknown): number => {
    let delivered = 0;
    for (const [eventId, listener] of listeners) {
      if (listener.event !== event) continue;
      const callback = callbacks.get(listener.handler);
      if (!callback) continue;
      if (callback.once) callbacks.delete(listener.handler);
      callback.fn({ event, id: eventId, payload });
      delivered += 1;
    }
    return delivered;
  };

  const builtIn = (cmd: string, args: Record<string, unknown>): Promise<unknown> | undefined => {
    switch (cmd) {
      case 'plugin:event|listen': {
        const eventId = nextEventId++;
        listeners.set(eventId, { event: String(args.event), handler: Number(args.handler) });
        return Promise.resolve(eventId);
      }
      case 'plugin:event|unlisten':
        listeners.delete(Number(args.eventId));
        return Promise.resolve(null);
      case 'plugin:event|emit':
      case 'plugin:event|emit_to':
        emit(String(args.event), args.payload);
        return Promise.resolve(null);
      case 'pop_opened_files': {
        const popped = openedFiles;
        openedFiles = [];
        return Promise.resolve(popped);
      }
      case 'pop_window_file_ids': {
        const popped = windowFileIds;
        windowFileIds = [];
        return Promise.resolve(popped);
      }
      case 'plugin:fs|read_file': {
        const content = files.get(String(args.path));
        if (content === undefined) return Promise.reject(`failed to open file at path: ${String(args.path)}`);
        if (typeof content !== 'string')
          return fetch(content.url).then((reply) =>
            reply.ok
              ? reply.arrayBuffer().then(
                  (bytes) =>
                    // Handed over in a task of its own, as the shell hands bytes over: the
                    // fetch's own last task (seconds for a hundred megabytes) is this stand-in's
                    // work, and the page's begins where the mark is.
                    new Promise<ArrayBuffer>((resolve) =>
                      setTimeout(() => {
                        // Where the shell's work ends and the page's begins, for checks that time the page.
                        performance.mark('vq-fake-bridge:file-read');
                        resolve(bytes);
                      }),
                    ),
                )
              : Promise.reject(`failed to read file at path: ${String(args.path)}`),
          );
        return Promise.resolve(decodeBase64(content));
      }
      case 'plugin:app|name':
        return Promise.resolve('Vasten Quire');
      case 'get_desktop_os':
        return Promise.resolve('linux');
      case 'plugin:window|set_title':
        return Promise.resolve(null);
      default:
        return undefined;
    }
  };

  const fake: FakeBridge = {
    calls: [],
    respond: (cmd, response) => {
      responses.set(cmd, response);
      sequencePositions.delete(cmd);
    },
    handle: (cmd, handler) => void handlers.set(cmd, handler),
    queueOpenedFiles: (paths) => void openedFiles.push(...paths),
    queueWindowFileIds: (ids) => void windowFileIds.push(...ids),
    addFile: (path, base64) => void files.set(path, base64),
    emit,
    listenerCount: (event) => [...listeners.values()].filter((l) => l.event === event).length,
    callsOf: (cmd) => fake.calls.filter((call) => call.cmd === cmd),
  };

  window.__TAURI_INTERNALS__ = {
    invoke(cmd, args = {}) {
      fake.calls.push({ cmd, args });
      const handler = handlers.get(cmd);
      if (handler) {
        try {
          return Promise.resolve(handler(args));
        } catch (error) {
          return Promise.reject(error);
        }
      }
      const response = responses.get(cmd);
      if (response) return answer(cmd, response);
      const record = args instanceof Uint8Array || args instanceof ArrayBuffer ? {} : args;
      return builtIn(cmd, record) ?? Promise.reject(`Command ${cmd} not found`);
    },
    transformCallback(fn, once = false) {
      const id = nextCallbackId++;
      callbacks.set(id, { fn, once });
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    metadata: { currentWindow: { label }, currentWebview: { label } },
  };
  window.__fakeBridge = fake;
  return fake;
}

export function removeFakeBridge(): void {
  delete window.__TAURI_INTERNALS__;
  delete window.__fakeBridge;
}
