// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { frameworkPeerModules } from './frameworkPeers.mjs';

describe('framework peers kept out of the build', () => {
  it('names bundled preact, vue and svelte modules and passes everything else', () => {
    const ids = [
      '/w/node_modules/preact/hooks/dist/hooks.module.js',
      '/w/node_modules/@vue/runtime-core/dist/runtime-core.esm-bundler.js',
      '/w/node_modules/vue/dist/vue.runtime.esm-bundler.js',
      '/w/node_modules/svelte/src/internal/client/index.js',
      '/w/node_modules/@embedpdf/engines/dist/lib/pdfium/web/worker-engine.js',
      '/w/node_modules/@embedpdf/engines/dist/react/index.js',
      '/w/node_modules/react/index.js',
      '/w/src/viewer/engine/engineHost.ts',
      '/w/node_modules/vue-like-name/index.js',
    ];
    expect(frameworkPeerModules(ids)).toEqual(ids.slice(0, 4));
  });
});
