import { installPolyfills } from './boot/polyfills';
import { armTranslatorGuard } from './boot/translatorGuard';

import { ColorSchemeScript } from '@mantine/core';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { AppRoutes } from './frame/AppRoutes';
import { initI18n } from './i18n/i18n';

armTranslatorGuard();
installPolyfills();
initI18n();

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
