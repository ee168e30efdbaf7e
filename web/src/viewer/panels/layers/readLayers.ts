// Reads the layers of the shown document from its PDF.js optional-content configuration.
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

import { buildLayers, type Layer, type LayerGroupInfo, type OrderEntry } from './layerTree';

interface OptionalContentGroup {
  name: string | null;
  visible: boolean;
}

export async function readLayers(proxy: PDFDocumentProxy): Promise<Layer[]> {
  const config = await proxy.getOptionalContentConfig();
  const groups = new Map<string, LayerGroupInfo>();
  for (const [id, group] of config as unknown as Iterable<[string, OptionalContentGroup]>) {
    groups.set(String(id), { name: group.name, visible: group.visible });
  }
  return buildLayers(groups, config.getOrder() as OrderEntry[] | null);
}

export type LayerReading =
  | { status: 'ready' | 'empty'; layers: Layer[] }
  /** The document could not be opened for reading its layers. */
  | { status: 'loadFailed'; layers: [] }
  /** The document opened, but its layer configuration could not be read. */
  | { status: 'error'; layers: [] };

/** The layers of a document, or which step failed (logged); never rejects. */
export async function readDocumentLayers(document: {
  pdfjs(): Promise<PDFDocumentProxy>;
}): Promise<LayerReading> {
  let proxy: PDFDocumentProxy;
  try {
    proxy = await document.pdfjs();
  } catch (error) {
    console.error('[LayerSidebar] Failed to load layers', error);
    return { status: 'loadFailed', layers: [] };
  }
  try {
    const layers = await readLayers(proxy);
    return { status: layers.length ? 'ready' : 'empty', layers };
  } catch (error) {
    console.error('[LayerSidebar] Failed to read PDF layers', error);
    return { status: 'error', layers: [] };
  }
}
