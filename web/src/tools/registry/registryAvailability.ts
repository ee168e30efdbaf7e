// The registry's view of availability, built on the shared availability rules.
import { availabilityRecord, toolStatus, toolStatusText } from '../../services/toolRegistry/availability';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import type {
  EndpointAvailabilityMap,
  ToolAvailabilityMap,
  ToolRegistry,
  ToolRegistryEntry,
  ToolUnavailableInfo,
} from '../../services/toolRegistry/types';

function entriesOf(registry: ToolRegistry): Array<[ToolId, ToolRegistryEntry]> {
  return Object.entries(registry) as Array<[ToolId, ToolRegistryEntry]>;
}

/** Every endpoint key the registry depends on, once each. */
export function registryEndpointKeys(registry: ToolRegistry): string[] {
  return [...new Set(entriesOf(registry).flatMap(([, entry]) => entry.endpoints))];
}

/** Availability of every tool; empty (all available) while the map loads. */
export function computeToolAvailability(
  registry: ToolRegistry,
  map: EndpointAvailabilityMap | null,
  serverNotInstalled = false,
): ToolAvailabilityMap {
  const subjects = entriesOf(registry).map(([id, entry]) => ({
    id,
    endpoints: entry.endpoints,
    runsInPage: entry.runsInPage,
  }));
  return availabilityRecord(subjects, map, serverNotInstalled) as ToolAvailabilityMap;
}

export function isToolAvailable(availability: ToolAvailabilityMap, id: ToolId): boolean {
  return availability[id]?.available !== false;
}

/** A tool with nothing to open: no panel, no address, no workbench of its own. */
export function hasNoSurface(id: ToolId, entry: ToolRegistryEntry): boolean {
  return !entry.component && !entry.link && !entry.workbench && id !== 'read' && id !== 'multiTool';
}

/** How the picker shows an unusable tool; null when the tool can be used. */
export function toolUnavailableInfo(
  id: ToolId,
  entry: ToolRegistryEntry,
  availability: ToolAvailabilityMap,
): ToolUnavailableInfo | null {
  const subject = {
    id,
    hasPanel: entry.component !== null,
    link: entry.link,
    unavailableMessage: entry.unavailableMessage,
  };
  const status = toolStatus(subject, availability[id]);
  const text = toolStatusText(subject, status);
  return status === 'available' || text === null ? null : { status, text };
}

/** The registry the user sees: with hiding on, unusable tools are left out. */
export function shownRegistry(
  registry: ToolRegistry,
  availability: ToolAvailabilityMap,
  hideUnavailable: boolean,
): ToolRegistry {
  if (!hideUnavailable) return registry;
  return Object.fromEntries(
    entriesOf(registry).filter(
      ([id, entry]) => isToolAvailable(availability, id) && !hasNoSurface(id, entry),
    ),
  ) as ToolRegistry;
}
