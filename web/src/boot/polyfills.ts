// Small gaps of older web views, filled before anything else of the bundle runs.

type IterableStream = ReadableStream & { [Symbol.asyncIterator]?: () => AsyncIterator<unknown> };

export function installStreamIteration(
  proto: IterableStream = ReadableStream.prototype as IterableStream,
): void {
  if (typeof proto[Symbol.asyncIterator] === 'function') return;
  proto[Symbol.asyncIterator] = function (this: ReadableStream) {
    const reader = this.getReader();
    return {
      async next() {
        try {
          const result = await reader.read();
          if (result.done) reader.releaseLock();
          return result;
        } catch (error) {
          reader.releaseLock();
          throw error;
        }
      },
      async return(value?: unknown) {
        // The loop stopped early: cancel the source before handing the lock back.
        const cancelled = reader.cancel(value);
        reader.releaseLock();
        await cancelled;
        return { done: true as const, value };
      },
      [Symbol.asyncIterator]() {
        return this;
      },
    };
  };
}

const IDLE_FALLBACK_MS = 200;

export function installIdleCallbacks(target: Window & typeof globalThis = window): void {
  if (typeof target.requestIdleCallback === 'function') return;
  target.requestIdleCallback = (callback, options) =>
    target.setTimeout(
      () => callback({ didTimeout: false, timeRemaining: () => 1 }),
      options?.timeout ?? IDLE_FALLBACK_MS,
    );
  target.cancelIdleCallback = (handle) => target.clearTimeout(handle);
}

export function installPolyfills(): void {
  if (typeof ReadableStream !== 'undefined') installStreamIteration();
  installIdleCallbacks();
}
