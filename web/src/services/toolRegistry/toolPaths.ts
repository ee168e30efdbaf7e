import { DEFAULT_TOOL_WORKBENCH, DEFAULT_WORKBENCH, type WorkbenchType } from '../navigation/workbench';
import { isToolId, type ToolId } from './toolIds';
import type { ToolRegistry, ToolRegistryEntry } from './types';

/** A tool's own address: "addPassword" lives at "/add-password". */
export function toolPath(id: ToolId): string {
  return `/${id.replace(/[A-Z]/g, (capital) => `-${capital.toLowerCase()}`)}`;
}

export interface ToolLocation {
  toolId: ToolId | null;
  workbench: WorkbenchType;
}

export interface LocationLike {
  pathname: string;
  search: string;
}

function normalisePath(pathname: string): string {
  return pathname.length > 1 ? pathname.replace(/\/+$/, '') : pathname;
}

/** Every alias of the registry's tools, and the tool it leads to. */
export function aliasTable(tools: ToolRegistry): ReadonlyMap<string, ToolId> {
  const table = new Map<string, ToolId>();
  for (const [id, entry] of Object.entries(tools) as Array<[ToolId, ToolRegistryEntry | undefined]>) {
    for (const path of entry?.aliases ?? []) table.set(path, id);
  }
  return table;
}

/**
 * The tool an address names: an alias of a registered tool, a tool's own address,
 * then the "tool" query parameter; else no tool on the viewer.
 */
export function resolveToolLocation(
  location: LocationLike,
  getToolById: (id: ToolId) => ToolRegistryEntry | null,
  aliases: ReadonlyMap<string, ToolId>,
): ToolLocation {
  const path = normalisePath(location.pathname);
  const found = (id: ToolId): ToolLocation | null => {
    const entry = getToolById(id);
    return entry ? { toolId: id, workbench: entry.workbench ?? DEFAULT_TOOL_WORKBENCH } : null;
  };

  const alias = aliases.get(path);
  const byAlias = alias ? found(alias) : null;
  if (byAlias) return byAlias;

  const own = path.length > 1 ? ownPathTool(path) : null;
  const byOwnPath = own ? found(own) : null;
  if (byOwnPath) return byOwnPath;

  const queried = new URLSearchParams(location.search).get('tool');
  const byQuery = isToolId(queried) ? found(queried) : null;
  if (byQuery) return byQuery;

  return { toolId: null, workbench: DEFAULT_WORKBENCH };
}

function ownPathTool(path: string): ToolId | null {
  // The inverse of toolPath: "-x" becomes "X".
  if (!/^\/[a-z0-9]+(?:-[a-z0-9]+)*$/.test(path)) return null;
  const id = path.slice(1).replace(/-([a-z0-9])/g, (_whole, letter: string) => letter.toUpperCase());
  return isToolId(id) && toolPath(id) === path ? id : null;
}

/** Whether the address already shows this tool's own path (the query aside from "tool"). */
export function locationShowsTool(location: LocationLike, id: ToolId): boolean {
  return (
    normalisePath(location.pathname) === toolPath(id) && !new URLSearchParams(location.search).has('tool')
  );
}

/** The query to keep when writing a tool's address: everything but "tool". */
export function searchWithoutTool(search: string): string {
  const params = new URLSearchParams(search);
  params.delete('tool');
  const text = params.toString();
  return text ? `?${text}` : '';
}
