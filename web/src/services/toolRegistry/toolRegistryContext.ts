import { createContext, useContext } from 'react';

import { type SubcategoryInfo } from './subcategories';
import type { LocationLike, ToolLocation } from './toolPaths';
import type { ToolId } from './toolIds';
import type {
  EndpointAvailabilityMap,
  ToolAvailabilityMap,
  ToolRegistry,
  ToolRegistryEntry,
  ToolUnavailableInfo,
} from './types';

/** What every screen learns about the tools through `useToolRegistry`. */
export interface ToolRegistryValue {
  /** Regular tools, then super tools, then link tools. */
  allTools: ToolRegistry;
  regularTools: ToolRegistry;
  superTools: ToolRegistry;
  linkTools: ToolRegistry;
  /** The entry for an id whatever its availability; null for an absent or empty id. */
  getToolById: (id: ToolId | string | null | undefined) => ToolRegistryEntry | null;
  /** The registry as shown to the user (hiding of unavailable tools applied). */
  toolRegistry: ToolRegistry;
  /** Looks an id up in the shown registry. */
  getSelectedTool: (id: ToolId | string | null | undefined) => ToolRegistryEntry | null;
  toolAvailability: ToolAvailabilityMap;
  availabilityLoading: boolean;
  /** The server's map as it came, null until it has. */
  endpointAvailability: EndpointAvailabilityMap | null;
  isToolAvailable: (id: ToolId) => boolean;
  /** The picker's status and reason text for an unusable tool, else null. */
  getUnavailableInfo: (id: ToolId) => ToolUnavailableInfo | null;
  resolveToolLocation: (location: LocationLike) => ToolLocation;
  toolPath: (id: ToolId) => string;
  subcategories: SubcategoryInfo[];
  getSubcategory: (id: string) => SubcategoryInfo;
}

export const ToolRegistryContext = createContext<ToolRegistryValue | null>(null);

export function useToolRegistry(): ToolRegistryValue {
  const value = useContext(ToolRegistryContext);
  if (!value) throw new Error('useToolRegistry must be used within a ToolRegistryProvider');
  return value;
}
