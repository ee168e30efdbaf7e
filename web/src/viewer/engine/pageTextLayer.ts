// The engine's text runs in the shape PDF.js's text layer lays out, so the page's
// selectable text keeps the markup the selection, copy and word picking rely on.
import type { TextContent } from 'pdfjs-dist/types/src/display/api';

import type { TextItemBox } from '../document/ViewerDocument';

/** The layer's one font: the runs are invisible, each stretched to its own advance. */
const FONT_NAME = 'vq-engine-text';

export function textLayerContent(items: readonly TextItemBox[]): TextContent {
  return {
    items: items.map((item) => ({
      str: item.str,
      dir: item.dir ?? 'ltr',
      transform: item.transform,
      width: item.width,
      height: item.height,
      fontName: FONT_NAME,
      hasEOL: item.hasEOL ?? false,
    })),
    styles: { [FONT_NAME]: { fontFamily: 'sans-serif', ascent: 0.8, descent: -0.2, vertical: false } },
    lang: null,
  };
}
