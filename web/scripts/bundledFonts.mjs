// The Unicode fallback font of the viewer and the text editor, served with the front end
// from the system's copy (Debian's fonts-noto-core), never from a CDN.
import { existsSync, readFileSync } from 'node:fs';

export const BUNDLED_FONTS = [
  { source: '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf', path: 'fonts/NotoSans-Regular.ttf' },
];

/** Missing font files, as readable problems; empty when every font is there. */
export function missingFonts(fonts = BUNDLED_FONTS) {
  return fonts
    .filter((font) => !existsSync(font.source))
    .map((font) => `${font.source} is missing (install fonts-noto-core)`);
}

/** Vite plugin: serves the fonts in development and emits them into the build. */
export function bundledFonts(fonts = BUNDLED_FONTS) {
  return {
    name: 'vq-bundled-fonts',
    configureServer(server) {
      for (const font of fonts) {
        server.middlewares.use(`/${font.path}`, (_request, response) => {
          response.setHeader('Content-Type', 'font/ttf');
          response.end(readFileSync(font.source));
        });
      }
    },
    generateBundle() {
      const problems = missingFonts(fonts);
      if (problems.length > 0) throw new Error(`Bundled fonts are incomplete:\n${problems.join('\n')}`);
      for (const font of fonts)
        this.emitFile({ type: 'asset', fileName: font.path, source: readFileSync(font.source) });
    },
  };
}
