// The fallback fonts of the viewer's engine and the text editor, served with the front
// end, never from a CDN: Latin, Arabic, Hebrew and Thai from the system's copy (Debian's
// fonts-noto-core), the CJK faces from the engine's own font packages (Regular only).
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const NOTO = '/usr/share/fonts/truetype/noto';
const packageFont = (name, file) =>
  fileURLToPath(new URL(`../node_modules/@embedpdf/${name}/fonts/${file}`, import.meta.url));

export const BUNDLED_FONTS = [
  { source: `${NOTO}/NotoSans-Regular.ttf`, path: 'fonts/NotoSans-Regular.ttf' },
  { source: `${NOTO}/NotoSansArabic-Regular.ttf`, path: 'fonts/NotoSansArabic-Regular.ttf' },
  { source: `${NOTO}/NotoSansHebrew-Regular.ttf`, path: 'fonts/NotoSansHebrew-Regular.ttf' },
  { source: `${NOTO}/NotoSansThai-Regular.ttf`, path: 'fonts/NotoSansThai-Regular.ttf' },
  // The engine reads the font program, not the file name: OpenType CFF under a .ttf name loads the same.
  { source: packageFont('fonts-jp', 'NotoSansJP-Regular.otf'), path: 'fonts/NotoSansJP-Regular.ttf' },
  { source: packageFont('fonts-kr', 'NotoSansKR-Regular.otf'), path: 'fonts/NotoSansKR-Regular.ttf' },
  { source: packageFont('fonts-sc', 'NotoSansHans-Regular.otf'), path: 'fonts/NotoSansSC-Regular.ttf' },
  { source: packageFont('fonts-tc', 'NotoSansHant-Regular.otf'), path: 'fonts/NotoSansTC-Regular.ttf' },
];

/** Missing font files, as readable problems; empty when every font is there. */
export function missingFonts(fonts = BUNDLED_FONTS) {
  return fonts
    .filter((font) => !existsSync(font.source))
    .map(
      (font) =>
        `${font.source} is missing (${font.source.startsWith(NOTO) ? 'install fonts-noto-core' : 'run npm ci'})`,
    );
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
