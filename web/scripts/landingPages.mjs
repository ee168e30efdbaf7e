// One copy of the application page per address in the page-text table, each
// with its own title and description, so that an address such as "/merge"
// loads the application (the shell serves "/merge.html") with that address.
import { readFileSync } from 'node:fs';

const APP_NAME = 'Vasten Quire';
const HOME_DESCRIPTION = 'A free, private PDF editor you can run on any infrastructure.';

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (char) => `&#${char.charCodeAt(0)};`);
}

/** The application page with this title and description in its head. */
export function pageWithTexts(html, title, description) {
  const withTitle = html.replace(/<title>[\s\S]*?<\/title>/, `<title>${escapeHtml(title)}</title>`);
  const meta = `<meta name="description" content="${escapeHtml(description)}" />`;
  return /<meta name="description"[^>]*>/.test(withTitle)
    ? withTitle.replace(/<meta name="description"[^>]*>/, meta)
    : withTitle.replace(/<\/title>/, `</title>\n    ${meta}`);
}

/** "/merge" becomes "merge.html"; anything that is not a plain address is refused. */
export function landingFileName(path) {
  if (!/^\/[a-z0-9]+(?:-[a-z0-9]+)*$/.test(path)) throw new Error(`Not a landing address: ${path}`);
  return `${path.slice(1)}.html`;
}

export function landingPages(textsFile) {
  return {
    name: 'vq-landing-pages',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, bundle) {
      const index = bundle['index.html'];
      if (!index || index.type !== 'asset') return;
      const html = String(index.source);
      const texts = JSON.parse(readFileSync(textsFile, 'utf8'));
      index.source = pageWithTexts(html, `${APP_NAME} — Private PDF Workbench`, HOME_DESCRIPTION);
      for (const [path, text] of Object.entries(texts)) {
        this.emitFile({
          type: 'asset',
          fileName: landingFileName(path),
          source: pageWithTexts(html, `${text.title} - ${APP_NAME}`, text.description),
        });
      }
    },
  };
}
