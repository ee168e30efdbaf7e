// The optional-content layers as a tree, in the document's own order when it has one.

export interface Layer {
  /** The group's object reference as PDF.js names it ("12R"); group nodes: group-{name}. */
  id: string;
  name: string;
  visible: boolean;
  children?: Layer[];
}

export interface LayerGroupInfo {
  name: string | null;
  visible: boolean;
}

/** An entry of PDF.js's order: a group id, or a (possibly unnamed) nested list. */
export type OrderEntry = string | { name: string | null; order: OrderEntry[] };

/** Layers listed at most; a document with more shows these first ones. */
export const LAYER_LIMIT = 2_000;

export interface LayerList {
  layers: Layer[];
  /** False when the limit left layers out. */
  complete: boolean;
}

/** The layers in the document's order, at most `limit` of them (groups count too). */
export function buildLayerList(
  groups: ReadonlyMap<string, LayerGroupInfo>,
  order: readonly OrderEntry[] | null | undefined,
  limit = LAYER_LIMIT,
): LayerList {
  let listedCount = 0;
  let complete = true;
  const room = () => {
    if (listedCount < limit) return true;
    complete = false;
    return false;
  };
  const leaf = (id: string): Layer | null => {
    const group = groups.get(id);
    return group ? { id, name: group.name ?? '', visible: group.visible } : null;
  };
  if (!order || order.length === 0) {
    const layers: Layer[] = [];
    for (const id of groups.keys()) {
      if (!room()) break;
      const layer = leaf(id);
      if (layer) {
        layers.push(layer);
        listedCount += 1;
      }
    }
    return { layers, complete };
  }
  const listed = new Set<string>();
  // PDF.js nests an order at most ten lists deep, so this recursion stays shallow.
  const walk = (entries: readonly OrderEntry[]): Layer[] => {
    const layers: Layer[] = [];
    for (const entry of entries) {
      if (!room()) break;
      if (typeof entry === 'string') {
        if (listed.has(entry)) continue;
        listed.add(entry);
        const layer = leaf(entry);
        if (layer) {
          layers.push(layer);
          listedCount += 1;
        }
        continue;
      }
      // A nested list without a name belongs to its parent's level.
      if (!entry.name) {
        layers.push(...walk(entry.order));
        continue;
      }
      listedCount += 1;
      const children = walk(entry.order);
      layers.push({
        id: `group-${entry.name}`,
        name: entry.name,
        visible: children.length > 0 && children.every(isVisible),
        children,
      });
    }
    return layers;
  };
  return { layers: walk(order), complete };
}

export function buildLayers(
  groups: ReadonlyMap<string, LayerGroupInfo>,
  order: readonly OrderEntry[] | null | undefined,
): Layer[] {
  return buildLayerList(groups, order).layers;
}

export function isVisible(layer: Layer): boolean {
  return layer.children ? layer.children.length > 0 && layer.children.every(isVisible) : layer.visible;
}

/** Sets a layer (a group: all of its members) to the given visibility. */
export function setVisibility(layers: readonly Layer[], id: string, visible: boolean): Layer[] {
  return layers.map((layer) => {
    if (layer.id === id) return withAll(layer, visible);
    if (!layer.children) return layer;
    const children = setVisibility(layer.children, id, visible);
    return { ...layer, children, visible: children.length > 0 && children.every(isVisible) };
  });
}

function withAll(layer: Layer, visible: boolean): Layer {
  return layer.children
    ? { ...layer, visible, children: layer.children.map((child) => withAll(child, visible)) }
    : { ...layer, visible };
}

export function setAll(layers: readonly Layer[], visible: boolean): Layer[] {
  return layers.map((layer) => withAll(layer, visible));
}

/** Visibility of every group by its reference id. */
export function visibilityById(layers: readonly Layer[]): Map<string, boolean> {
  const map = new Map<string, boolean>();
  const walk = (list: readonly Layer[]) =>
    list.forEach((layer) => (layer.children ? walk(layer.children) : map.set(layer.id, layer.visible)));
  walk(layers);
  return map;
}
