/**
 * The registry value: every tool's catalogue row joined with its own module,
 * split by group; and the registry the user is shown.
 */
import type { ToolDefinition } from '../framework/toolDefinition';
import type { ToolAvailabilityInfo } from '../../services/toolRegistry/availability';
import { TOOL_CATALOG, toolGroupOf, type ToolCatalogRow } from './toolCatalog';
import { TOOL_DEFINITIONS } from './toolDefinitions';

export interface ToolEntry extends ToolDefinition, Omit<ToolCatalogRow, 'id'> {
  supportsAutomate: boolean;
}

export interface ToolRegistryValue {
  regularTools: ToolEntry[];
  superTools: ToolEntry[];
  linkTools: ToolEntry[];
  allTools: ToolEntry[];
  getToolById: (id: string | null | undefined) => ToolEntry | null;
}

export function buildToolRegistry(
  definitions: readonly ToolDefinition[] = TOOL_DEFINITIONS,
  catalog: readonly ToolCatalogRow[] = TOOL_CATALOG,
): ToolRegistryValue {
  const modules = new Map(definitions.map((definition) => [definition.id, definition]));
  const entries = catalog.flatMap((row): ToolEntry[] => {
    const definition = modules.get(row.id);
    if (!definition) return [];
    return [{ ...row, ...definition, supportsAutomate: row.automation !== 'excluded' }];
  });
  const inGroup = (group: ReturnType<typeof toolGroupOf>) =>
    entries.filter((entry) => toolGroupOf(entry.id) === group);
  const regularTools = inGroup('regular');
  const superTools = inGroup('super');
  const linkTools = inGroup('link');
  const byId = new Map(entries.map((entry) => [entry.id, entry]));
  return {
    regularTools,
    superTools,
    linkTools,
    allTools: [...regularTools, ...superTools, ...linkTools],
    getToolById: (id) => (id ? (byId.get(id) ?? null) : null),
  };
}

/** Has somewhere to take the user: a panel, a link or a workbench. */
export function isReachable(entry: ToolEntry): boolean {
  return entry.component !== null || Boolean(entry.link) || Boolean(entry.workbench);
}

/**
 * The tools the user sees: all of them, or with `hideUnavailable` only those
 * that are available and reachable. Addresses still resolve against all tools.
 */
export function shownTools(
  registry: ToolRegistryValue,
  availability: Readonly<Record<string, ToolAvailabilityInfo>>,
  hideUnavailable: boolean,
): ToolEntry[] {
  if (!hideUnavailable) return registry.allTools;
  return registry.allTools.filter(
    (entry) => availability[entry.id]?.available !== false && isReachable(entry),
  );
}
