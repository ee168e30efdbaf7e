import {
  computeToolAvailability,
  isToolAvailable,
  shownRegistry,
  toolUnavailableInfo,
} from './registryAvailability';
import { subcategoryInfo, subcategoryTable } from '../../services/toolRegistry/subcategories';
import type { ToolRegistryValue } from '../../services/toolRegistry/toolRegistryContext';
import { aliasTable, resolveToolLocation, toolPath } from '../../services/toolRegistry/toolPaths';
import { isToolId, toolGroupOf, type ToolId } from '../../services/toolRegistry/toolIds';
import type {
  EndpointAvailabilityMap,
  ToolRegistry,
  ToolRegistryEntry,
} from '../../services/toolRegistry/types';

export interface RegistryInputs {
  registry: ToolRegistry;
  endpointAvailability: EndpointAvailabilityMap | null;
  availabilityLoading: boolean;
  hideUnavailableTools: boolean;
  /** The shell found no processing server to start. */
  serverNotInstalled?: boolean;
}

function pick(registry: ToolRegistry, group: 'regular' | 'super' | 'link'): ToolRegistry {
  const picked: ToolRegistry = {};
  for (const [id, entry] of Object.entries(registry) as Array<[ToolId, ToolRegistryEntry]>) {
    if (toolGroupOf(id) === group) picked[id] = entry;
  }
  return picked;
}

function lookup(registry: ToolRegistry) {
  return (id: ToolId | string | null | undefined) => (isToolId(id) ? (registry[id] ?? null) : null);
}

/** The registry value the provider offers, made from its inputs alone. */
export function buildToolRegistryValue(inputs: RegistryInputs): ToolRegistryValue {
  const regularTools = pick(inputs.registry, 'regular');
  const superTools = pick(inputs.registry, 'super');
  const linkTools = pick(inputs.registry, 'link');
  const allTools: ToolRegistry = { ...regularTools, ...superTools, ...linkTools };
  const map = inputs.availabilityLoading ? null : (inputs.endpointAvailability ?? {});
  const toolAvailability = computeToolAvailability(allTools, map, inputs.serverNotInstalled);
  const toolRegistry = shownRegistry(allTools, toolAvailability, inputs.hideUnavailableTools);
  const getToolById = lookup(allTools);
  const aliases = aliasTable(allTools);

  return {
    allTools,
    regularTools,
    superTools,
    linkTools,
    getToolById,
    toolRegistry,
    getSelectedTool: lookup(toolRegistry),
    toolAvailability,
    availabilityLoading: inputs.availabilityLoading,
    endpointAvailability: inputs.endpointAvailability,
    isToolAvailable: (id) => isToolAvailable(toolAvailability, id),
    getUnavailableInfo: (id) => {
      const entry = allTools[id];
      return entry ? toolUnavailableInfo(id, entry, toolAvailability) : null;
    },
    resolveToolLocation: (location) => resolveToolLocation(location, getToolById, aliases),
    toolPath,
    subcategories: subcategoryTable(),
    getSubcategory: subcategoryInfo,
  };
}
