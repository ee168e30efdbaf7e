/** The bookmark outline as the editor holds it, and its exchange form (server, import, export). */

export interface OutlineNode {
  id: string;
  title: string;
  pageNumber: number;
  children: OutlineNode[];
  expanded: boolean;
}

export interface OutlineEntry {
  title: string;
  pageNumber: number;
  children: OutlineEntry[];
}

let counter = 0;
export function newNodeId(): string {
  counter += 1;
  return `bookmark-${Date.now().toString(36)}-${counter}`;
}

/** A target page: whole numbers from 1; anything else becomes 1. */
export function validPage(value: unknown): number {
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) && number >= 1 ? Math.floor(number) : 1;
}

/** Reads the exchange form leniently (the server's reply): missing titles empty, bad pages 1. */
export function nodesFromEntries(value: unknown): OutlineNode[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((entry): entry is Record<string, unknown> => entry !== null && typeof entry === 'object')
    .map((entry) => ({
      id: newNodeId(),
      title: typeof entry.title === 'string' ? entry.title : '',
      pageNumber: validPage(entry.pageNumber),
      children: nodesFromEntries(entry.children),
      expanded: true,
    }));
}

function isEntryList(value: unknown): boolean {
  return (
    Array.isArray(value) &&
    value.every(
      (entry) =>
        entry !== null &&
        typeof entry === 'object' &&
        !Array.isArray(entry) &&
        (typeof (entry as Record<string, unknown>).title === 'string' ||
          (entry as Record<string, unknown>).title === undefined) &&
        ((entry as Record<string, unknown>).children === undefined ||
          isEntryList((entry as Record<string, unknown>).children)),
    )
  );
}

/** Parses an imported or pasted outline; null when the text is not a list of bookmarks. */
export function parseOutlineJson(text: string): OutlineNode[] | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  return isEntryList(parsed) ? nodesFromEntries(parsed) : null;
}

export function entriesOf(nodes: readonly OutlineNode[]): OutlineEntry[] {
  return nodes.map((node) => ({
    title: node.title,
    pageNumber: validPage(node.pageNumber),
    children: entriesOf(node.children),
  }));
}

/** The exported text, as "Download JSON" saves it and "Copy to clipboard" copies it. */
export function outlineJson(nodes: readonly OutlineNode[]): string {
  return JSON.stringify(entriesOf(nodes), null, 2);
}

function mapTree(nodes: readonly OutlineNode[], visit: (node: OutlineNode) => OutlineNode[]): OutlineNode[] {
  return nodes.flatMap((node) => visit({ ...node, children: mapTree(node.children, visit) }));
}

export function newBookmark(title: string, pageNumber = 1): OutlineNode {
  return { id: newNodeId(), title, pageNumber, children: [], expanded: true };
}

export function updateNode(
  nodes: readonly OutlineNode[],
  id: string,
  change: Partial<Pick<OutlineNode, 'title' | 'pageNumber' | 'expanded'>>,
): OutlineNode[] {
  const fixed =
    change.pageNumber === undefined ? change : { ...change, pageNumber: validPage(change.pageNumber) };
  return mapTree(nodes, (node) => [node.id === id ? { ...node, ...fixed } : node]);
}

export function addChild(nodes: readonly OutlineNode[], parentId: string, child: OutlineNode): OutlineNode[] {
  return mapTree(nodes, (node) =>
    node.id === parentId ? [{ ...node, expanded: true, children: [...node.children, child] }] : [node],
  );
}

export function addSibling(
  nodes: readonly OutlineNode[],
  afterId: string,
  sibling: OutlineNode,
): OutlineNode[] {
  return mapTree(nodes, (node) => (node.id === afterId ? [node, sibling] : [node]));
}

export function removeNode(nodes: readonly OutlineNode[], id: string): OutlineNode[] {
  return mapTree(nodes, (node) => (node.id === id ? [] : [node]));
}
