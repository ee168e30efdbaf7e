// The policy a previewed HTML file is shown under: it fetches nothing from anywhere.
// Pictures, styles and fonts the file carries inside itself still show.
export const PREVIEW_POLICY = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; font-src data:";

const META = `<meta http-equiv="Content-Security-Policy" content="${PREVIEW_POLICY}">`;

/** The markup with the policy ahead of anything in it that could load (after a doctype). */
export function withoutNetwork(html: string): string {
  const doctype = /^\s*<!doctype[^>]*>/i.exec(html);
  return doctype ? doctype[0] + META + html.slice(doctype[0].length) : META + html;
}
