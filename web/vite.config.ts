import react from '@vitejs/plugin-react';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { viteStaticCopy } from 'vite-plugin-static-copy';
import { configDefaults, defineConfig } from 'vitest/config';

import { landingPages } from './scripts/landingPages.mjs';
import { bundledFonts } from './scripts/bundledFonts.mjs';
import { firstPaintCheck, framePreloadHint } from './scripts/firstPaint.mjs';
import { frameworkPeerCheck } from './scripts/frameworkPeers.mjs';
import { frontendLicenses } from './scripts/frontendLicenses.mjs';
import { readPin, vendoredScripts } from './scripts/vendoredScripts.mjs';
import { verifyEngineAssets } from './scripts/engineAssets.mjs';
import { buildReferenceFile } from './scripts/translations.mjs';

const SOURCE_DIR = fileURLToPath(new URL('./src', import.meta.url));
const INDEX_HTML = fileURLToPath(new URL('./index.html', import.meta.url));
const ENGINES_DIR = fileURLToPath(new URL('./src/engines/', import.meta.url));
const REFERENCE_FILE = 'locales/en-US/translation.toml';
// The phone scanner's edge detection, served as the page asks for it (never from a CDN).
const SCANNER_VENDOR_DIR = fileURLToPath(new URL('../vendor/jscanify', import.meta.url));
const PAGE_TEXTS = fileURLToPath(new URL('./src/app/pageMeta/pageTexts.json', import.meta.url));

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

const UNIT_TEST_FILES = ['src/**/*.test.{ts,tsx}', 'scripts/**/*.test.{ts,mts}'];
const UNIT_TEST_NAMES = { src: /\.test\.tsx?$/, scripts: /\.test\.m?ts$/ };

// Files that run a PDF engine keep a process each as well: beside the other threads of one
// process their work ran up to half as long again, with a third more system time (the
// files without an engine ran as fast as in a process of their own).
const RUNS_AN_ENGINE = /testEngine|nodeEngine|installedPdfium|pdfium|pdfjs/;
// A zone set in a worker thread never reaches the thread's clock.
const OWN_PROCESS_FILES = new Set(['src/tools/changeMetadata/changeMetadata.test.ts']);

/**
 * The unit test files that may share a process: those that declare Node's own environment
 * (read the way the test runner reads the declaration), run no engine and change nothing
 * process-wide.
 */
function threadSafeTestFiles(): string[] {
  const root = fileURLToPath(new URL('.', import.meta.url));
  return Object.entries(UNIT_TEST_NAMES)
    .flatMap(([folder, name]) =>
      readdirSync(`${root}${folder}`, { recursive: true, encoding: 'utf8' })
        .filter((file) => name.test(file))
        .map((file) => `${folder}/${file}`),
    )
    .filter((file) => !OWN_PROCESS_FILES.has(file))
    .filter((file) => {
      const code = readFileSync(`${root}${file}`, 'utf8');
      return (
        code.match(/@(?:vitest|jest)-environment\s+([\w-]+)\b/)?.[1] === 'node' && !RUNS_AN_ENGINE.test(code)
      );
    })
    .sort();
}

/** PDF.js resource folders the engine reads at run time, served from the page's own origin. */
export const PDFJS_RESOURCE_FOLDERS = ['cmaps', 'standard_fonts', 'wasm', 'iccs'] as const;

/**
 * Fails the build when an engine file is missing from the output: the shell answers
 * index.html for an unknown path, so a missing wasm would otherwise only show up as a
 * compile error in the user's session.
 */
function engineAssetCheck(): Plugin {
  let outDir = 'dist';
  let enginesBundled = false;
  let generated = false;
  return {
    name: 'vq-engine-asset-check',
    apply: 'build',
    configResolved(config) {
      outDir = config.build.outDir;
    },
    generateBundle(_options, bundle) {
      enginesBundled = Object.values(bundle).some(
        (output) =>
          output.type === 'chunk' && Object.keys(output.modules).some((id) => id.includes(ENGINES_DIR)),
      );
      generated = true;
    },
    closeBundle() {
      // A build that failed before this plugin's turn wrote nothing; its own error is the one to show.
      if (!generated) return;
      const problems = verifyEngineAssets(outDir, PDFJS_RESOURCE_FOLDERS, enginesBundled);
      if (problems.length > 0) throw new Error(`Engine assets are incomplete:\n${problems.join('\n')}`);
    },
  };
}

const threadTestFiles = threadSafeTestFiles();

export default defineConfig({
  plugins: [
    react(),
    englishReference(),
    landingPages(PAGE_TEXTS),
    viteStaticCopy({
      targets: PDFJS_RESOURCE_FOLDERS.map((folder) => ({
        src: `node_modules/pdfjs-dist/${folder}/*`,
        dest: `pdfjs/${folder}`,
        rename: { stripBase: true },
      })),
    }),
    // Before the asset check: a first-paint fault stops the build before the assets are looked for.
    firstPaintCheck(SOURCE_DIR, INDEX_HTML),
    framePreloadHint(SOURCE_DIR, INDEX_HTML),
    engineAssetCheck(),
    bundledFonts(),
    frameworkPeerCheck(),
    vendoredScripts(SCANNER_VENDOR_DIR, 'vendor/jscanify'),
    frontendLicenses(readPin(SCANNER_VENDOR_DIR).licenses),
  ],
  // Absolute asset addresses: the shell serves every route's fallback page from the
  // same index.html, so a relative base would break a reload at a nested address.
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
  },
  test: {
    setupFiles: ['src/testing/setupTests.ts'],
    // The suites run beside the browser and native suites on a loaded machine;
    // a rendering test that takes seconds there is slow, not wrong.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // Every file starts afresh. Light files without a page run in worker threads, which
    // start far cheaper than a process each; files with a page stay in processes, where
    // the test DOM was no cheaper in a thread and ran slower beside the others.
    projects: [
      {
        extends: true,
        test: { name: 'threads', include: threadTestFiles, environment: 'node', pool: 'threads' },
      },
      {
        extends: true,
        test: {
          name: 'processes',
          include: UNIT_TEST_FILES,
          exclude: [...configDefaults.exclude, ...threadTestFiles],
          // Files without a declaration get the test DOM.
          environment: 'jsdom',
          pool: 'forks',
        },
      },
    ],
  },
});
