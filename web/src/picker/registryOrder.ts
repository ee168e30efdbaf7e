import { TOOL_RECORDS } from '../tools/registry/toolRecords';
import type { ToolId } from '../services/toolRegistry/toolIds';
import type { ToolRegistry, ToolRegistryEntry } from '../services/toolRegistry/types';

const POSITION = new Map<string, number>(TOOL_RECORDS.map((record, index) => [record.id, index]));

/**
 * The registry's entries in its table order. The provider's object lists the
 * regular tools before the workbench-wide ones, which would push the
 * multi-tool behind every regular tool in the picker and in the numbered
 * shortcuts; ids the table does not know keep their place after it.
 */
export function entriesInRegistryOrder(registry: ToolRegistry): Array<[ToolId, ToolRegistryEntry]> {
  const entries = (Object.entries(registry) as Array<[ToolId, ToolRegistryEntry | undefined]>).flatMap(
    ([id, tool]) => (tool ? [[id, tool] as [ToolId, ToolRegistryEntry]] : []),
  );
  const position = (id: string) => POSITION.get(id) ?? Number.MAX_SAFE_INTEGER;
  return entries.sort(([a], [b]) => position(a) - position(b));
}
