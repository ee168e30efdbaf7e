import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

import { landingPages } from './scripts/landingPages.mjs';
import { buildReferenceFile } from './scripts/translations.mjs';

const SOURCE_DIR = fileURLToPath(new URL('./src', import.meta.url));
const REFERENCE_FILE = 'locales/en-US/translation.toml';
const PAGE_TEXTS = fileURLToPath(new URL('./src/frame/pageMeta/pageTexts.json', import.meta.url));

/** Emits the English reference translations made from the code's own texts. */
function englishReference(): Plugin {
  const build = () => {
    const reference = buildReferenceFile(SOURCE_DIR);
    if (reference.problems.length > 0) {
      throw new Error(`Translation texts are incomplete:\n${reference.problems.join('\n')}`);
    }
    return reference.toml;
  };
  return {
    name: 'vq-english-reference',
    buildStart() {
      build();
    },
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: REFERENCE_FILE, source: build() });
    },
    configureServer(server) {
      server.middlewares.use(`/${REFERENCE_FILE}`, (_request, response) => {
        response.setHeader('Content-Type', 'application/toml');
        response.end(build());
      });
    },
  };
}

export default defineConfig({
  plugins: [react(), englishReference(), landingPages(PAGE_TEXTS)],
  // Absolute asset addresses: the shell serves every route's fallback page from the
  // same index.html, so a relative base would break a reload at a nested address.
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['src/testing/setupTests.ts'],
    include: ['src/**/*.test.{ts,tsx}', 'scripts/**/*.test.{ts,mts}'],
  },
});
