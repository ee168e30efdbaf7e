import { installPolyfills } from './boot/polyfills';
import { armTranslatorGuard } from './boot/translatorGuard';

import { ColorSchemeScript } from '@mantine/core';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { finishBeforeClose } from './boot/closeGuard';
import { pendingWrites } from './files/store/pendingWrites';
import { AppRoutes, loadAppFrame, showsFrame } from './app/AppRoutes';
import { initI18n } from './i18n/i18n';
import { QUIET_LOADING_MS } from './ui/LoadingView';

armTranslatorGuard();
installPolyfills();
initI18n();
// A file still being written to the browser store would be lost with the window.
void finishBeforeClose(() => pendingWrites.settled()).catch((error: unknown) =>
  console.warn('[close] could not ask to finish before closing:', error),
);

const root = document.getElementById('root');
if (!root) throw new Error('Root container missing in index.html');

function render(container: HTMLElement) {
  createRoot(container).render(
    <StrictMode>
      <ColorSchemeScript defaultColorScheme="light" />
      {/* Address changes apply at once: as a transition, a render that suspends anywhere held the
          router's location back while the tool state moved on, so leaving a tool kept its address. */}
      <BrowserRouter useTransitions={false}>
        <AppRoutes />
      </BrowserRouter>
    </StrictMode>,
  );
}

// The first render waits for the frame's code (fetched beside the entry, see first-paint.js),
// so the frame draws in it rather than after a loading view and a second render. Code slow to
// arrive gets the loading view after the same wait as any view's code; code that failed to
// load is asked for again by the route.
if (showsFrame(window.location.pathname)) {
  const noticeable = new Promise((resolve) => setTimeout(resolve, QUIET_LOADING_MS));
  void Promise.race([loadAppFrame().catch(() => undefined), noticeable]).then(() => render(root));
} else render(root);
