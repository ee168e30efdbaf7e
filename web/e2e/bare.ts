// The start-up benchmark's baseline: React and Mantine from the same build, one button.
import '@mantine/core/styles.css';

import { Button, MantineProvider } from '@mantine/core';
import { createElement, StrictMode, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';

const root = document.getElementById('root');
if (!root) throw new Error('Root container missing in bare.html');
createRoot(root).render(
  createElement(
    StrictMode,
    null,
    createElement(
      MantineProvider,
      null,
      // Mantine's polymorphic typing does not fit createElement; the props are a plain button's.
      createElement(Button as ComponentType<Record<string, unknown>>, { 'data-bare-ready': true }, 'Ready'),
    ),
  ),
);
