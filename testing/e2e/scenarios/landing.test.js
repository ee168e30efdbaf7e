// Tool landing addresses: the shell answers "/merge" with the application's
// "/merge.html" copy, which carries the tool's own title and description and
// boots the whole frame at that address.
import assert from 'node:assert/strict';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

scenario('a tool address loads its landing page and the frame', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  await waitFor('the start page', () =>
    app.inPage(`return document.querySelector('nav[aria-label="Main navigation"]') !== null;`),
  );

  const served = await app.inPage(`
    const reply = await fetch('/merge');
    const text = await reply.text();
    return {
      status: reply.status,
      title: /<title>([^<]*)<\\/title>/.exec(text)?.[1] ?? null,
      description: /<meta name="description" content="([^"]*)"/.exec(text)?.[1] ?? null,
    };`);
  assert.deepEqual(served, {
    status: 200,
    title: 'Merge PDF Files - Vasten Quire',
    description: 'Combine several PDF files into one document in the order you choose.',
  });

  await app.inPage(`setTimeout(() => window.location.assign('/merge'), 0); return true;`);
  const booted = await waitFor('the frame at /merge', async () => {
    const state = await app
      .inPage(
        `return {
          path: window.location.pathname,
          rail: document.querySelector('nav[aria-label="Main navigation"]') !== null,
          description: document.querySelector('meta[name="description"]')?.content ?? null,
        };`,
      )
      .catch(() => null);
    return state && state.path === '/merge' && state.rail ? state : null;
  });
  assert.equal(booted.description, 'Combine several PDF files into one document in the order you choose.');
  assert.match(await app.currentUrl(), /^tauri:\/\/localhost\/merge$/);
});
