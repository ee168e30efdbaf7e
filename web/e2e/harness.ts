// Only in the browser-test build: exposes front-end functions that have no
// on-screen trigger yet, so the tests can drive them in a real browser.
import { openExternalTab } from '../src/boot/desktop';

declare global {
  interface Window {
    vqHarness?: { openExternalTab: typeof openExternalTab };
  }
}

window.vqHarness = { openExternalTab };
