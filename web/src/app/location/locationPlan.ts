import type { ToolId } from '../../services/toolRegistry/toolIds';
import {
  locationShowsTool,
  searchWithoutTool,
  toolPath,
  type LocationLike,
} from '../../services/toolRegistry/toolPaths';
import type { ToolLocation } from '../../services/toolRegistry/toolPaths';

export type LocationWrite =
  { kind: 'none' } | { kind: 'push'; url: string; replace: boolean } | { kind: 'notRegistered'; id: ToolId };

export interface LocationWriteInputs {
  location: LocationLike;
  selectedTool: ToolId | null;
  isRegistered: (id: ToolId) => boolean;
  resolve: (location: LocationLike) => ToolLocation;
}

/** What a change of the selected tool writes to the address, if anything. */
export function planLocationWrite({
  location,
  selectedTool,
  isRegistered,
  resolve,
}: LocationWriteInputs): LocationWrite {
  const search = searchWithoutTool(location.search);
  if (selectedTool === null) {
    return resolve(location).toolId === null
      ? { kind: 'none' }
      : { kind: 'push', url: `/${search}`, replace: false };
  }
  if (!isRegistered(selectedTool)) return { kind: 'notRegistered', id: selectedTool };
  if (locationShowsTool(location, selectedTool)) return { kind: 'none' };
  // An address that already names this tool another way is corrected in place.
  const replace = resolve(location).toolId === selectedTool;
  return { kind: 'push', url: `${toolPath(selectedTool)}${search}`, replace };
}
