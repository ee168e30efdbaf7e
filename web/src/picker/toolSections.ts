import { SUBCATEGORY_IDS } from '../services/toolRegistry/subcategories';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistry, ToolRegistryEntry } from '../services/toolRegistry/types';
import type { RankedTool } from './rankTools';
import { entriesInRegistryOrder } from './registryOrder';

export interface PickerTool {
  id: ToolId;
  tool: ToolRegistryEntry;
  matchedText?: string;
}

export interface SubcategoryGroup {
  subcategoryId: string;
  tools: PickerTool[];
}

export interface PickerLists {
  favorites: PickerTool[];
  recommended: PickerTool[];
  groups: SubcategoryGroup[];
}

/** Tools that go somewhere when chosen: a panel, a link, or one of the two workbench tools. */
export function isChoosable(id: ToolId, tool: ToolRegistryEntry): boolean {
  return tool.component !== null || Boolean(tool.link) || id === 'read' || id === 'multiTool';
}

function subcategoryRank(id: string): number {
  const at = (SUBCATEGORY_IDS as readonly string[]).indexOf(id);
  return at >= 0 ? at : SUBCATEGORY_IDS.length;
}

/** Known groups in their fixed order, unknown ones after them alphabetically. */
export function compareSubcategories(a: string, b: string): number {
  return (
    subcategoryRank(a) - subcategoryRank(b) ||
    (subcategoryRank(a) === SUBCATEGORY_IDS.length ? a.localeCompare(b) : 0)
  );
}

function groupBySubcategory(tools: PickerTool[]): SubcategoryGroup[] {
  const groups = new Map<string, PickerTool[]>();
  for (const item of tools) {
    const list = groups.get(item.tool.subcategoryId) ?? [];
    list.push(item);
    groups.set(item.tool.subcategoryId, list);
  }
  return [...groups.entries()]
    .sort(([a], [b]) => compareSubcategories(a, b))
    .map(([subcategoryId, list]) => ({ subcategoryId, tools: list }));
}

function entries(registry: ToolRegistry): PickerTool[] {
  return entriesInRegistryOrder(registry).flatMap(([id, tool]) =>
    tool.hiddenFromToolList ? [] : [{ id, tool }],
  );
}

/** What the picker lists without a query: favourites, the recommended tools, then a block per group. */
export function buildPickerLists(registry: ToolRegistry, favoriteIds: readonly string[]): PickerLists {
  const tools = entries(registry);
  const quick = tools.filter(
    ({ id, tool }) => tool.categoryId === 'recommendedTools' && isChoosable(id, tool),
  );
  const rest = tools.filter(({ tool }) => tool.categoryId !== 'recommendedTools');
  const byId = new Map(tools.map((item) => [item.id as string, item]));
  const favorites = favoriteIds.flatMap((id) => {
    const item = byId.get(id);
    return item && isChoosable(item.id, item.tool) ? [item] : [];
  });
  return {
    favorites,
    recommended: groupBySubcategory(quick).flatMap((group) => group.tools),
    groups: groupBySubcategory(rest),
  };
}

/** Search results grouped by where each group first shows up in the ranking. */
export function groupRankedTools(ranked: RankedTool[]): SubcategoryGroup[] {
  const groups = new Map<string, PickerTool[]>();
  for (const item of ranked) {
    const list = groups.get(item.tool.subcategoryId) ?? [];
    list.push(item);
    groups.set(item.tool.subcategoryId, list);
  }
  return [...groups.entries()].map(([subcategoryId, tools]) => ({ subcategoryId, tools }));
}

export function isEmptyLists(lists: PickerLists): boolean {
  return lists.recommended.length === 0 && lists.groups.every((group) => group.tools.length === 0);
}
