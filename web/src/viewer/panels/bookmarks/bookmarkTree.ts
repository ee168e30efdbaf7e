// The bookmark outline as the sidebar shows it, and the forms it is written back in.

export type BookmarkTarget =
  | { kind: 'page'; pageIndex: number }
  /** A go-to into another file: its page number is shown and scrolled to here. */
  | { kind: 'remote'; pageIndex: number; file: string }
  | { kind: 'uri'; uri: string }
  | { kind: 'launch'; path: string };

export interface Bookmark {
  title: string;
  target: BookmarkTarget | null;
  children: Bookmark[];
}

export interface BookmarkNode extends Bookmark {
  id: string;
  children: BookmarkNode[];
}

/** Ids root-{i}, root-{i}-{j}, … follow the position in the tree. */
export function withIds(bookmarks: readonly Bookmark[], prefix = 'root'): BookmarkNode[] {
  return bookmarks.map((bookmark, index) => {
    const id = `${prefix}-${index}`;
    return { ...bookmark, id, children: withIds(bookmark.children, id) };
  });
}

export function allIds(nodes: readonly BookmarkNode[]): string[] {
  return nodes.flatMap((node) => [node.id, ...allIds(node.children)]);
}

/** One line of the panel: an entry and how deep it sits. */
export interface BookmarkRow {
  node: BookmarkNode;
  depth: number;
}

/**
 * The entries the panel shows, in reading order, one row each: the children of a
 * collapsed entry are left out. The panel draws only the rows in view, so however many
 * entries an outline holds, drawing costs what the view holds.
 */
export function visibleRows(nodes: readonly BookmarkNode[], collapsed: ReadonlySet<string>): BookmarkRow[] {
  const rows: BookmarkRow[] = [];
  // Walked with a stack of its own: an outline can nest deeper than the call stack goes.
  const stack: BookmarkRow[] = nodes.map((node) => ({ node, depth: 0 })).reverse();
  while (stack.length > 0) {
    const row = stack.pop()!;
    rows.push(row);
    if (collapsed.has(row.node.id)) continue;
    for (let index = row.node.children.length - 1; index >= 0; index -= 1)
      stack.push({ node: row.node.children[index]!, depth: row.depth + 1 });
  }
  return rows;
}

export function targetPage(target: BookmarkTarget | null): number | null {
  return target && (target.kind === 'page' || target.kind === 'remote') ? target.pageIndex + 1 : null;
}

/** Nodes whose title holds the term, with every ancestor of such a node. */
export function filterBookmarks(nodes: readonly BookmarkNode[], term: string): BookmarkNode[] {
  const needle = term.trim().toLowerCase();
  if (!needle) return [...nodes];
  return nodes.flatMap((node) => {
    const children = filterBookmarks(node.children, needle);
    return node.title.toLowerCase().includes(needle) || children.length > 0 ? [{ ...node, children }] : [];
  });
}

export interface BookmarkRequestItem {
  title: string;
  pageNumber: number;
  children: BookmarkRequestItem[];
}

/** The tree as the bookmark endpoint takes it: every item becomes a page of this file. */
export function toRequestTree(bookmarks: readonly Bookmark[]): BookmarkRequestItem[] {
  return bookmarks.map((bookmark) => ({
    title: bookmark.title,
    pageNumber: bookmark.target?.kind === 'page' ? bookmark.target.pageIndex + 1 : 1,
    children: toRequestTree(bookmark.children),
  }));
}

/**
 * Whether the tree can be sent back whole without losing anything: only when every
 * item is a page of this document. Links, launches and go-tos into other files would
 * come back as pages of this one.
 */
export function onlyLocalPages(bookmarks: readonly Bookmark[]): boolean {
  return bookmarks.every((bookmark) => bookmark.target?.kind === 'page' && onlyLocalPages(bookmark.children));
}
