// Reads the layers of the shown document from its PDF.js optional-content configuration.
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

import { catalogHasKey, catalogOf } from '../../../forms/backends/pdfium/catalogProbe';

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

/**
 * False when the file's catalog, read without parsing the file, names no optional
 * content; true when it does or could not be read that way.
 */
function mayHaveLayers(bytes: ArrayBuffer): boolean {
  const catalog = catalogOf(new Uint8Array(bytes));
  return catalog === null || catalogHasKey(catalog, 'OCProperties');
}

/**
 * The layers of a document, or which step failed (logged); never rejects. Every file
 * shown is asked, so one without layers is told by its catalog: parsing it again in
 * PDF.js's worker only to find none cost a second copy and parse of the whole file.
 */
export async function readDocumentLayers(document: {
  sourceBytes: ArrayBuffer;
  pdfjs(): Promise<PDFDocumentProxy>;
}): Promise<LayerReading> {
  if (!mayHaveLayers(document.sourceBytes)) return { status: 'empty', layers: [], complete: true };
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
