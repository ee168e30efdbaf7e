import type { AutomationRegistry, AutomationTool } from '../../automation/types';
import { compareSubcategories } from '../../picker/toolSections';

export interface ChooserTool {
  id: string;
  tool: AutomationTool;
}

export interface ChooserGroup {
  subcategoryId: string;
  tools: ChooserTool[];
}

/**
 * The tools a step can use: those with an operation to run that are not kept
 * out of automations, hidden ones included; never the automation tool itself.
 */
export function offeredTools(registry: AutomationRegistry): ChooserTool[] {
  return Object.keys(registry).flatMap((id) => {
    const tool = registry[id];
    if (!tool || id === 'automate' || !tool.operationConfig || tool.supportsAutomate === false) return [];
    return [{ id, tool }];
  });
}

function grouped(tools: readonly ChooserTool[]): ChooserGroup[] {
  const groups = new Map<string, ChooserTool[]>();
  for (const item of tools) {
    const key = item.tool.subcategoryId ?? '';
    groups.set(key, [...(groups.get(key) ?? []), item]);
  }
  return [...groups.entries()].map(([subcategoryId, list]) => ({ subcategoryId, tools: list }));
}

/** Without search text, the picker's groups in their order; with it, the matches grouped as they first appear. */
export function chooserGroups(registry: AutomationRegistry, search: string): ChooserGroup[] {
  const tools = offeredTools(registry);
  const needle = search.trim().toLowerCase();
  if (needle === '') {
    return grouped(tools).sort((a, b) => compareSubcategories(a.subcategoryId, b.subcategoryId));
  }
  const matching = tools.filter(({ id, tool }) =>
    [tool.name, tool.description, id].some((text) => (text ?? '').toLowerCase().includes(needle)),
  );
  return grouped(matching);
}
