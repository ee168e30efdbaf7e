import { useEffect, useSyncExternalStore } from 'react';

import { invokeCommand, listenShellEvent, type Unsubscribe } from '../boot/bridge';
import { errorText } from '../server/bootstrapBackend';

export type UpdatePhase =
  'idle' | 'checking' | 'available' | 'upToDate' | 'downloading' | 'installing' | 'failed';

export interface UpdateState {
  phase: UpdatePhase;
  currentVersion: string | null;
  version: string | null;
  percent: number | null;
  error: string | null;
  /** False when this copy may not replace itself (installed for the whole system); null until asked. */
  canInstall: boolean | null;
}

export const FIRST_CHECK_DELAY_MS = 15_000;
export const CHECK_INTERVAL_MS = 21_600_000;

const INITIAL: UpdateState = {
  phase: 'idle',
  currentVersion: null,
  version: null,
  percent: null,
  error: null,
  canInstall: null,
};

let state: UpdateState = INITIAL;
let checking = false;
let scheduleStarted = false;
const listeners = new Set<() => void>();

export function getUpdateState(): UpdateState {
  return state;
}

function merge(changes: Partial<UpdateState>): void {
  state = { ...state, ...changes };
  for (const listener of [...listeners]) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function isBusy(): boolean {
  return state.phase === 'downloading' || state.phase === 'installing';
}

interface CanInstallResult {
  canInstall: boolean;
  reason: string | null;
}

// Asked once an update is offered: a copy the package manager installed gets its
// updates from there, so the page offers no download for it.
async function askCanInstall(): Promise<void> {
  if (state.canInstall !== null) return;
  try {
    const answer = await invokeCommand<CanInstallResult>('can_install_updates');
    merge({ canInstall: answer.canInstall });
  } catch {
    // Unknown: the download path reports its own failure.
  }
}

interface UpdateOffer {
  version: string;
  currentVersion: string;
  releaseNotes?: string | null;
}

export async function checkForUpdate(): Promise<void> {
  if (isBusy() || checking) return;
  checking = true;
  merge({ phase: 'checking', error: null });
  try {
    const offer = await invokeCommand<UpdateOffer | null>('check_for_update');
    if (offer) {
      await askCanInstall();
      merge({ phase: 'available', version: offer.version, currentVersion: offer.currentVersion });
    } else {
      merge({ phase: 'upToDate', version: null });
    }
  } catch {
    // A failed check counts as "nothing new" and stays silent.
    merge({ phase: 'upToDate', version: null });
  } finally {
    checking = false;
  }
}

interface ProgressPayload {
  downloaded?: number;
  total?: number | null;
  percent?: number;
}

export async function installUpdate(): Promise<void> {
  if (isBusy() || !state.version || state.canInstall === false) return;
  merge({ phase: 'downloading', percent: null, error: null });
  const subscriptions: Unsubscribe[] = [];
  try {
    // Both listeners stand before the download starts, so no early event is lost.
    subscriptions.push(
      await listenShellEvent<ProgressPayload>('update-download-progress', ({ payload }) => {
        const known =
          payload?.total !== undefined && payload.total !== null && typeof payload.percent === 'number';
        merge({ percent: known ? Math.round(payload.percent as number) : null });
      }),
    );
    subscriptions.push(
      await listenShellEvent('update-download-finished', () => merge({ phase: 'installing', percent: 100 })),
    );
    await invokeCommand('download_and_install_update');
    await invokeCommand('restart_app');
  } catch (error) {
    merge({ phase: 'failed', error: errorText(error) });
  } finally {
    await Promise.allSettled(subscriptions.map((unsubscribe) => unsubscribe()));
  }
}

/** Starts the page's check schedule; later calls do nothing. */
export function startUpdateSchedule(): void {
  if (scheduleStarted) return;
  scheduleStarted = true;
  invokeCommand<string>('get_app_version').then(
    (currentVersion) => merge({ currentVersion }),
    () => undefined,
  );
  setTimeout(() => void checkForUpdate(), FIRST_CHECK_DELAY_MS);
  setInterval(() => {
    if (state.phase !== 'available') void checkForUpdate();
  }, CHECK_INTERVAL_MS);
}

export function useUpdateState(): UpdateState {
  useEffect(startUpdateSchedule, []);
  return useSyncExternalStore(subscribe, getUpdateState);
}

export function resetUpdateStoreForTests(): void {
  state = INITIAL;
  checking = false;
  scheduleStarted = false;
  listeners.clear();
}
