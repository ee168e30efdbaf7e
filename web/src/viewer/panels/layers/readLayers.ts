// Reads the layers of the shown document from its PDF.js optional-content configuration.
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

import {
  buildLayerList,
  type Layer,
  type LayerGroupInfo,
  type LayerList,
  type OrderEntry,
} from './layerTree';

interface OptionalContentGroup {
  name: string | null;
  visible: boolean;
}

export async function readLayers(proxy: PDFDocumentProxy): Promise<LayerList> {
  const config = await proxy.getOptionalContentConfig();
  const groups = new Map<string, LayerGroupInfo>();
  for (const [id, group] of config as unknown as Iterable<[string, OptionalContentGroup]>) {
    groups.set(String(id), { name: group.name, visible: group.visible });
  }
  return buildLayerList(groups, config.getOrder() as OrderEntry[] | null);
}

export type LayerReading =
  /** `complete` is false when a limit left layers out. */
  | { status: 'ready' | 'empty'; layers: Layer[]; complete: boolean }
  /** The document could not be opened for reading its layers. */
  | { status: 'loadFailed'; layers: []; complete: true }
  /** The document opened, but its layer configuration could not be read. */
  | { status: 'error'; layers: []; complete: true };

/** The layers of a document, or which step failed (logged); never rejects. */
export async function readDocumentLayers(document: {
  pdfjs(): Promise<PDFDocumentProxy>;
}): Promise<LayerReading> {
  let proxy: PDFDocumentProxy;
  try {
    proxy = await document.pdfjs();
  } catch (error) {
    console.error('[LayerSidebar] Failed to load layers', error);
    return { status: 'loadFailed', layers: [], complete: true };
  }
  try {
    const { layers, complete } = await readLayers(proxy);
    return { status: layers.length ? 'ready' : 'empty', layers, complete };
  } catch (error) {
    console.error('[LayerSidebar] Failed to read PDF layers', error);
    return { status: 'error', layers: [], complete: true };
  }
}
