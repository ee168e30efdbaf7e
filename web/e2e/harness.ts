// Only in the browser-test build: exposes front-end functions that have no
// on-screen trigger yet, so the tests can drive them in a real browser.
import { openExternalTab } from '../src/boot/desktop';
import { installPolyfills } from '../src/boot/polyfills';
import { benchRequestQueue, benchThumbnailPair } from './engineBench';
import { engineChecks } from './engineChecks';
import { pageToolChecks } from './pageToolChecks';
import { textEditorChecks } from './textEditorChecks';

const checks = { ...engineChecks, ...textEditorChecks, ...pageToolChecks };

export interface CheckOutcome {
  ok: boolean;
  value?: unknown;
  error?: string;
}

async function runCheck(name: string): Promise<CheckOutcome> {
  const check = checks[name];
  if (!check) return { ok: false, error: `no check named ${name}` };
  try {
    return { ok: true, value: (await check()) ?? null };
  } catch (error) {
    return {
      ok: false,
      error: error instanceof Error ? `${error.message}\n${error.stack ?? ''}` : String(error),
    };
  }
}

// As the application's entry does, before any engine loads.
installPolyfills();

declare global {
  interface Window {
    vqHarness?: {
      openExternalTab: typeof openExternalTab;
      checkNames: string[];
      runCheck: typeof runCheck;
      bench: { requestQueue: typeof benchRequestQueue; thumbnailPair: typeof benchThumbnailPair };
    };
  }
}

window.vqHarness = {
  openExternalTab,
  checkNames: Object.keys(checks),
  runCheck,
  bench: { requestQueue: benchRequestQueue, thumbnailPair: benchThumbnailPair },
};
