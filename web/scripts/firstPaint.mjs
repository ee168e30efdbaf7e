// What the application loads before its first paint: the entry chunk, the chunks of the
// lazy modules the first screen always waits for (the frame), and every chunk those import
// statically. Only the frame, the rail and the empty workbench (with the providers around
// them) belong there; a tool's panel, the viewer, the editors and other feature code load
// when first used, and the build fails when one of them joins the first paint.

/** Lazy modules the first screen waits for, as paths under src/. */
export const FIRST_PAINT_LAZY_ROOTS = ['app/AppFrame.tsx'];

/** Source modules (paths under src/) allowed before the first paint. */
export const FIRST_PAINT_SOURCES = [
  /^main\.tsx$/,
  /^lib\//,
  /^boot\//,
  /^i18n\//,
  /^app\//,
  /^services\//,
  /^files\/(FileProviders\.tsx|model|store|drop|archives|password|restore)\//,
  /^files\/(FileProviders|HandedOverFiles)\.tsx$/,
  // Loaders only: the engines' own code is fetched on first use.
  /^engines\/[^/]+\.ts$/,
  /^engines\/(pdfium|pdfjs)\/[^/]+\.ts$/,
  /^server\//,
  /^library\/serverStorage\//,
  /^library\/[^/]+\.ts$/,
  /^library\/(LibraryProviders|FolderProvider|FilesModalProvider|LibraryActionsProvider|EditorSeams)\.tsx$/,
  /^library\/dialogs\//,
  // The picker's providers and what the search box shares with it; the panel loads at idle.
  /^picker\/(PickerProviders|FavoritesProvider)\.tsx$/,
  /^picker\/(favorites|fuzzyScore|normalize|openToolLink|registryOrder|toolSections)\.ts$/,
  /^search\//,
  /^shortcuts\//,
  /^settings\/(settingsSlots\.ts|settingsOrigin\.ts|SettingsBlock\.tsx)$/,
  /^signatures\/[^/]+\.ts$/,
  /^signatures\/SignatureProvider\.tsx$/,
  /^signing\/[^/]+\.ts$/,
  /^signing\/SignMenu\.tsx$/,
  /^forms\/[^/]+\.ts$/,
  /^forms\/(FormFillProvider|FormModeFollowsTool)\.tsx$/,
  /^forms\/(backends|designer)\/[^/]+\.ts$/,
  // The tours' runner; the settings page's tours block loads with that page.
  /^onboarding\/tours\/(TourOrchestrationProvider|TourOverlay)\.tsx$/,
  /^onboarding\/tours\/([^/]+\.ts|tours\.css)$/,
  /^onboarding\/game\/(GameLauncher\.tsx|[^/]+\.ts)$/,
  /^tools\/(registry|framework)\//,
  // A tool's record only: its panel, forms and run settings load on first use.
  /^tools\/[^/]+\/index\.ts$/,
  /^ui\/(preferences|toasts|shared)\//,
  /^ui\/LoadingView\.tsx$/,
  /^update\//,
  /^viewer\/(register\.ts|context\/|editing\/editStore\.ts|annotation\/annotationHistory\.ts)/,
  /^(fileEditor|pageEditor)\/(register\.tsx?|seams\.ts)$/,
];

/**
 * Packages allowed before the first paint: React, the component kit, routing, texts and the
 * request cache. The HTTP library loads with the first request (`server/apiClient.ts`).
 */
export const FIRST_PAINT_PACKAGES = [
  'react',
  'react-dom',
  'scheduler',
  'react-router',
  'react-error-boundary',
  'react-i18next',
  'i18next',
  'i18next-browser-languagedetector',
  'smol-toml',
  '@mantine/core',
  '@mantine/hooks',
  '@floating-ui/core',
  '@floating-ui/dom',
  '@floating-ui/react',
  '@floating-ui/react-dom',
  '@floating-ui/utils',
  'clsx',
  'react-remove-scroll',
  'react-remove-scroll-bar',
  'react-style-singleton',
  'use-callback-ref',
  'use-sidecar',
  'use-sync-external-store',
  'get-nonce',
  'tslib',
  '@tanstack/query-core',
  '@tanstack/react-query',
  'lucide-react',
  'fastest-levenshtein',
];

function packageOf(id) {
  const match = /\/node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(id);
  return match ? match[1] : null;
}

function sourcePathOf(id, sourceDir) {
  const prefix = sourceDir.endsWith('/') ? sourceDir : `${sourceDir}/`;
  return id.startsWith(prefix) ? id.slice(prefix.length) : null;
}

/**
 * The chunks loaded before the first paint, from a bundle as the build hands it over:
 * chunks by file name with `isEntry`, `facadeModuleId`, `imports` and `modules`.
 */
export function firstPaintChunks(bundle, sourceDir, entryHtml, lazyRoots = FIRST_PAINT_LAZY_ROOTS) {
  const chunks = Object.values(bundle).filter((output) => output.type === 'chunk');
  const byName = new Map(chunks.map((chunk) => [chunk.fileName, chunk]));
  const rootIds = new Set(lazyRoots.map((root) => `${sourceDir.replace(/\/$/, '')}/${root}`));
  const roots = chunks.filter(
    (chunk) =>
      (chunk.isEntry && chunk.facadeModuleId === entryHtml) ||
      (chunk.facadeModuleId != null && rootIds.has(chunk.facadeModuleId)),
  );
  const seen = new Map();
  const visit = (chunk) => {
    if (!chunk || seen.has(chunk.fileName)) return;
    seen.set(chunk.fileName, chunk);
    for (const name of chunk.imports) visit(byName.get(name));
  };
  roots.forEach(visit);
  return [...seen.values()];
}

/** Modules of the first paint that the lists above do not allow. */
export function firstPaintFaults(moduleIds, sourceDir) {
  return moduleIds.filter((id) => {
    // Build helpers, the page itself and asset addresses (`?url`) carry no feature code.
    if (id.startsWith('\0') || !id.startsWith('/') || id.endsWith('.html') || /\?url$/.test(id)) return false;
    const source = sourcePathOf(id, sourceDir);
    if (source !== null) return !FIRST_PAINT_SOURCES.some((pattern) => pattern.test(source));
    const name = packageOf(id);
    if (name === null) return !/\/(rolldown|vite)\//.test(id);
    return !FIRST_PAINT_PACKAGES.includes(name);
  });
}

/** The first paint's modules summed by package and by source folder, largest first. */
export function firstPaintReport(chunks, sourceDir) {
  const groups = new Map();
  for (const chunk of chunks)
    for (const [id, module] of Object.entries(chunk.modules)) {
      const source = sourcePathOf(id, sourceDir);
      const group =
        source !== null ? source.split('/').slice(0, -1).join('/') || source : (packageOf(id) ?? id);
      const entry = groups.get(group) ?? { modules: 0, bytes: 0 };
      entry.modules += 1;
      entry.bytes += module.renderedLength;
      groups.set(group, entry);
    }
  return [...groups.entries()]
    .sort((a, b) => b[1].bytes - a[1].bytes)
    .map(
      ([group, { modules, bytes }]) =>
        `${String(bytes).padStart(8)} bytes ${String(modules).padStart(4)} modules  ${group}`,
    )
    .join('\n');
}

/** Vite plugin: fails the build when feature code joins what loads before the first paint. */
export function firstPaintCheck(sourceDir, entryHtml) {
  return {
    name: 'vq-first-paint-check',
    apply: 'build',
    generateBundle(_options, bundle) {
      const chunks = firstPaintChunks(bundle, sourceDir, entryHtml);
      if (chunks.length === 0) return;
      const ids = chunks.flatMap((chunk) => Object.keys(chunk.modules));
      const faults = firstPaintFaults(ids, sourceDir);
      const bytes = chunks.reduce((sum, chunk) => sum + Buffer.byteLength(chunk.code), 0);
      this.info(`first paint: ${ids.length} modules, ${bytes} bytes of script in ${chunks.length} chunks`);
      // VQ_FIRST_PAINT_REPORT=1: what those bytes are, by package and by source folder.
      if (process.env.VQ_FIRST_PAINT_REPORT) this.info(firstPaintReport(chunks, sourceDir));
      if (faults.length > 0)
        throw new Error(
          `Feature code loads before the first paint (make it load on first use):\n${faults.slice(0, 30).join('\n')}`,
        );
    },
  };
}

/** The meta element naming, for `first-paint.js`, what the frame loads after the entry. */
export const FRAME_MODULES_META = 'vq-frame-modules';

/**
 * The frame's chunks and styles that the page does not name itself: the entry only asks
 * for the frame once it has run, so without a hint they would be fetched one wave after it.
 */
export function frameModuleAddresses(bundle, sourceDir, entryHtml, base = '/') {
  const entry = Object.values(bundle).find(
    (output) => output.type === 'chunk' && output.isEntry && output.facadeModuleId === entryHtml,
  );
  if (!entry) return [];
  const named = new Set(firstPaintChunks(bundle, sourceDir, entryHtml, []).map((chunk) => chunk.fileName));
  return firstPaintChunks(bundle, sourceDir, entryHtml)
    .filter((chunk) => !named.has(chunk.fileName))
    .flatMap((chunk) => [chunk.fileName, ...(chunk.viteMetadata?.importedCss ?? [])])
    .filter((name, index, all) => all.indexOf(name) === index)
    .map((name) => `${base}${name}`);
}

/**
 * What Vite's loader preloads for a dynamic import (its `modulePreload.resolveDependencies`):
 * for the frame's own import nothing but its styles, which Vite adds itself. The page has asked
 * for the frame's chunks already (`first-paint.js`); walking some sixty addresses again, each
 * looked up among the page's links, cost the start 15 to 160 ms of its main thread.
 */
export function frameImportDependencies(bundle, sourceDir, lazyRoots = FIRST_PAINT_LAZY_ROOTS) {
  const dir = sourceDir.replace(/\/$/, '');
  const rootIds = new Set(lazyRoots.map((root) => `${dir}/${root}`));
  const frameFiles = new Set(
    Object.values(bundle)
      .filter(
        (output) =>
          output.type === 'chunk' && output.facadeModuleId != null && rootIds.has(output.facadeModuleId),
      )
      .map((chunk) => chunk.fileName),
  );
  return (file, deps, context) => (context.hostType === 'js' && frameFiles.has(file) ? [] : deps);
}

/**
 * Vite plugin: names the frame's chunks in the page, so `first-paint.js` fetches them
 * beside the entry, and leaves them out of the loader's preloads when the entry imports the
 * frame. A hint, not a tag of their own: the phone pages share the page and never load the
 * frame.
 */
export function framePreloadHint(sourceDir, entryHtml) {
  let resolveDependencies = null;
  return {
    name: 'vq-frame-preload-hint',
    apply: 'build',
    config() {
      return {
        build: {
          modulePreload: {
            // Until the bundle is known, every import keeps its preloads.
            resolveDependencies: (file, deps, context) =>
              resolveDependencies ? resolveDependencies(file, deps, context) : deps,
          },
        },
      };
    },
    generateBundle(_options, bundle) {
      resolveDependencies = frameImportDependencies(bundle, sourceDir);
    },
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        if (!context.bundle || context.filename !== entryHtml) return [];
        const addresses = frameModuleAddresses(context.bundle, sourceDir, entryHtml);
        if (addresses.length === 0) return [];
        return [
          {
            tag: 'meta',
            attrs: { name: FRAME_MODULES_META, content: addresses.join(' ') },
            injectTo: 'head-prepend',
          },
        ];
      },
    },
  };
}
