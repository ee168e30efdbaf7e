import { translate } from '../../i18n/translate';
import type { ToolId } from './toolIds';
import type {
  EndpointAvailabilityMap,
  ToolAvailabilityMap,
  ToolRegistry,
  ToolRegistryEntry,
  ToolUnavailableInfo,
  ToolUnavailableReason,
} from './types';

/** Every endpoint key the registry depends on, once each. */
export function registryEndpointKeys(registry: ToolRegistry): string[] {
  const keys = new Set<string>();
  for (const entry of Object.values(registry)) entry?.endpoints.forEach((key) => keys.add(key));
  return [...keys];
}

function isDisabled(map: EndpointAvailabilityMap, key: string): boolean {
  return Object.hasOwn(map, key) && map[key]?.enabled === false;
}

/** Why a set of disabled keys makes a tool unavailable. */
export function unavailableReasonOf(
  map: EndpointAvailabilityMap,
  keys: readonly string[],
): ToolUnavailableReason {
  const reasons = keys.filter((key) => isDisabled(map, key)).map((key) => map[key]?.reason ?? 'CONFIG');
  if (reasons.includes('DEPENDENCY')) return 'missingDependency';
  if (reasons.includes('CONFIG')) return 'disabledByAdmin';
  return 'unknown';
}

/**
 * Availability of every tool: a tool without keys, or with one key not switched
 * off, is available. While the map loads the record is empty (all available).
 */
export function computeToolAvailability(
  registry: ToolRegistry,
  map: EndpointAvailabilityMap | null,
): ToolAvailabilityMap {
  if (!map) return {};
  const result: ToolAvailabilityMap = {};
  for (const [id, entry] of Object.entries(registry) as Array<[ToolId, ToolRegistryEntry]>) {
    const keys = entry.endpoints;
    const available = keys.length === 0 || keys.some((key) => !isDisabled(map, key));
    result[id] = available
      ? { available: true }
      : { available: false, reason: unavailableReasonOf(map, keys) };
  }
  return result;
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
  if (!entry.component && !entry.link && id !== 'read' && id !== 'multiTool') {
    return { status: 'comingSoon', text: translate('toolPanel.fullscreen.comingSoon', 'Coming soon:') };
  }
  const state = availability[id];
  if (!state || state.available) return null;
  if (state.reason === 'missingDependency') {
    return {
      status: 'missingDependency',
      text:
        entry.unavailableMessage ??
        translate(
          'toolPanel.fullscreen.unavailableDependency',
          'Unavailable - required tool missing on server:',
        ),
    };
  }
  return {
    status: 'disabledByAdmin',
    text:
      entry.unavailableMessage ??
      translate('toolPanel.fullscreen.unavailable', 'Disabled by server administrator:'),
  };
}

/** The registry the user sees: with hiding on, unusable tools are left out. */
export function shownRegistry(
  registry: ToolRegistry,
  availability: ToolAvailabilityMap,
  hideUnavailable: boolean,
): ToolRegistry {
  if (!hideUnavailable) return registry;
  const shown: ToolRegistry = {};
  for (const [id, entry] of Object.entries(registry) as Array<[ToolId, ToolRegistryEntry]>) {
    if (isToolAvailable(availability, id) && !hasNoSurface(id, entry)) shown[id] = entry;
  }
  return shown;
}
