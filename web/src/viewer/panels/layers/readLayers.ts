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
