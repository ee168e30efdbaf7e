import { fileURLToPath } from 'node:url';
import { mergeConfig } from 'vite';
import { viteStaticCopy } from 'vite-plugin-static-copy';

import base from './vite.config';

// The production build plus a harness page, written to its own folder so browser
// tests never race the build the shell embeds.
export default mergeConfig(base, {
  // Lets browser checks count what the page cannot show (see pageEditor/ui/thumbnailProbe.ts).
  define: { __VQ_BROWSER_CHECKS__: 'true' },
  // The PDFs the engine checks open, served from the page's own origin.
  plugins: [
    viteStaticCopy({
      targets: [{ src: '../testing/fixtures/pdf/*.pdf', dest: 'e2e-fixtures', rename: { stripBase: true } }],
    }),
  ],
  build: {
    outDir: 'dist-e2e',
    rollupOptions: {
      input: {
        main: fileURLToPath(new URL('./index.html', import.meta.url)),
        harness: fileURLToPath(new URL('./e2e/harness.html', import.meta.url)),
        picker: fileURLToPath(new URL('./e2e/picker.html', import.meta.url)),
        // The start-up benchmark's baseline page.
        bare: fileURLToPath(new URL('./e2e/bare.html', import.meta.url)),
        // The library benchmark's baseline page.
        libraryBaseline: fileURLToPath(new URL('./e2e/libraryBaseline.html', import.meta.url)),
      },
    },
  },
});
