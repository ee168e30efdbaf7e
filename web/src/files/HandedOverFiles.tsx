import { useEffect, useRef } from 'react';

import { listenShellEvent, type Unsubscribe } from '../boot/bridge';
import { preloadEngine } from './model/enginePreload';
import { pendingWrites } from './store/pendingWrites';
import { takeHandedOverFiles, takeWindowFileIds } from '../boot/handedOverFiles';

export interface HandedOverFilesProps {
  /** Adds files like the user's own choice (and so stores them). */
  addFiles: (files: File[]) => void | Promise<void>;
  /** Loads a stored file record by id; null when the store has none. */
  loadStoredFile: (id: string) => Promise<unknown>;
  /** Adds stored records to the workbench and selects them. */
  addStoredFiles: (records: unknown[]) => void | Promise<void>;
}

const LEGACY_WORKER_SCRIPT = '/sw-folder-retry.js';

async function retireLegacyWorkers(): Promise<void> {
  if (typeof navigator === 'undefined' || !navigator.serviceWorker) return;
  const registrations = await navigator.serviceWorker.getRegistrations();
  for (const registration of registrations) {
    const workers = [registration.installing, registration.waiting, registration.active].filter(
      (worker): worker is ServiceWorker => worker !== null,
    );
    const legacy =
      workers.length > 0 &&
      workers.every((worker) => new URL(worker.scriptURL).pathname === LEGACY_WORKER_SCRIPT);
    if (legacy) await registration.unregister();
  }
}

/** Takes in the files the shell handed to this window; renders nothing. */
export function HandedOverFiles({ addFiles, loadStoredFile, addStoredFiles }: HandedOverFilesProps) {
  const callbacks = useRef({ addFiles, loadStoredFile, addStoredFiles });
  callbacks.current = { addFiles, loadStoredFile, addStoredFiles };

  useEffect(() => {
    let mounted = true;
    const subscriptions: Array<Promise<Unsubscribe | null>> = [];

    const openHandedOverFiles = async () => {
      try {
        // The engine's start (its worker, the module's fetch and compile) runs while the
        // files are read and taken in, not after: it is the longest part of page 1's path.
        const files = await takeHandedOverFiles(preloadEngine);
        if (mounted && files.length > 0) await callbacks.current.addFiles(files);
      } catch (error) {
        console.error('[native] opening handed-over files failed', error);
      }
    };
    const openQueuedFiles = async () => {
      try {
        const ids = await takeWindowFileIds();
        if (ids.length === 0) return;
        const records = await Promise.all(ids.map((id) => callbacks.current.loadStoredFile(id)));
        const found = records.filter((record) => record !== null && record !== undefined);
        if (mounted && found.length > 0) await callbacks.current.addStoredFiles(found);
      } catch (error) {
        console.error('[native] opening queued files failed', error);
      }
    };
    const listen = (event: string, run: () => Promise<void>) =>
      listenShellEvent(event, () => void run()).catch((error: unknown) => {
        console.error('[native] could not listen for', event, error);
        return null;
      });

    // The shell forgets the paths once taken: the window must not close before they are stored.
    const takeHandedOver = () => pendingWrites.track(openHandedOverFiles());
    // Asked once listening, not before: the shell tells of a handover only once, and one
    // that landed between an earlier ask and the listening would wait unseen in the shell.
    const askWhenListening = (event: string, take: () => Promise<void>) => {
      const subscription = listen(event, take);
      subscriptions.push(subscription);
      void subscription.then(() => {
        if (mounted) void take();
      });
    };
    askWhenListening('files-changed', takeHandedOver);
    askWhenListening('window-files-ready', openQueuedFiles);
    retireLegacyWorkers().catch((error: unknown) =>
      console.warn('Could not retire the legacy folder retry worker', error),
    );

    return () => {
      mounted = false;
      for (const subscription of subscriptions) void subscription.then((unsubscribe) => unsubscribe?.());
    };
  }, []);

  return null;
}
