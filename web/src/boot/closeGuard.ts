import { currentWindowLabel, invokeCommand, listenShellEvent } from './bridge';

/** The shell's notice that this page's window is about to close. */
export const CLOSE_REQUESTED_EVENT = 'tauri://close-requested';

/**
 * Holds the window's close until `settle` has finished, then closes it. The shell
 * waits for this only so long, and closes the window itself after that.
 */
export async function finishBeforeClose(settle: () => Promise<void>): Promise<void> {
  if (typeof window === 'undefined' || !window.__TAURI_INTERNALS__) return;
  const label = currentWindowLabel();
  let closing = false;
  await listenShellEvent(
    CLOSE_REQUESTED_EVENT,
    () => {
      if (closing) return;
      closing = true;
      void settle()
        .catch((error: unknown) => console.error('[close] work before closing failed:', error))
        .finally(() =>
          invokeCommand('plugin:window|destroy', { label }).catch((error: unknown) =>
            console.error('[close] the window could not be closed:', error),
          ),
        );
    },
    { target: label },
  );
}
