import { installPolyfills } from './boot/polyfills';
import { armTranslatorGuard } from './boot/translatorGuard';

import { ColorSchemeScript } from '@mantine/core';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { finishBeforeClose } from './boot/closeGuard';
import { pendingWrites } from './files/store/pendingWrites';
import { AppRoutes } from './app/AppRoutes';
import { initI18n } from './i18n/i18n';

armTranslatorGuard();
installPolyfills();
initI18n();
// A file still being written to the browser store would be lost with the window.
void finishBeforeClose(() => pendingWrites.settled()).catch((error: unknown) =>
  console.warn('[close] could not ask to finish before closing:', error),
);

const root = document.getElementById('root');
if (!root) throw new Error('Root container missing in index.html');

createRoot(root).render(
  <StrictMode>
    <ColorSchemeScript defaultColorScheme="light" />
    {/* Address changes apply at once: as a transition, a render that suspends anywhere held the
        router's location back while the tool state moved on, so leaving a tool kept its address. */}
    <BrowserRouter useTransitions={false}>
      <AppRoutes />
    </BrowserRouter>
  </StrictMode>,
);
