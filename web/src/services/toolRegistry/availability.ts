/** Which tools the server lets the user run, and how an unavailable one is shown. */

import { translate } from '../../i18n/translate';

export interface EndpointStatus {
  enabled?: boolean;
  reason?: string | null;
}

export type EndpointAvailabilityMap = Readonly<Record<string, EndpointStatus | undefined>>;

export type UnavailableReason = 'missingDependency' | 'disabledByAdmin' | 'unknown' | 'serverNotInstalled';

export type ToolAvailabilityInfo = { available: true } | { available: false; reason: UnavailableReason };

export interface AvailabilitySubject {
  id: string;
  endpoints: readonly string[];
  /** Its work runs in the page and sends nothing to the server. */
  runsInPage?: boolean;
}

function isDisabled(map: EndpointAvailabilityMap, key: string): boolean {
  return map[key]?.enabled === false;
}

/** A tool stays available while any of its endpoint keys is not switched off. */
export function toolAvailability(
  tool: AvailabilitySubject,
  map: EndpointAvailabilityMap,
): ToolAvailabilityInfo {
  if (tool.endpoints.length === 0 || tool.endpoints.some((key) => !isDisabled(map, key))) {
    return { available: true };
  }
  const reasons = tool.endpoints.map((key) => map[key]?.reason ?? 'CONFIG');
  if (reasons.includes('DEPENDENCY')) return { available: false, reason: 'missingDependency' };
  if (reasons.includes('CONFIG')) return { available: false, reason: 'disabledByAdmin' };
  return { available: false, reason: 'unknown' };
}

/**
 * Every tool's availability; while the map loads (null) every tool counts as
 * available and the record is empty. Without an installed server no map will
 * come, and every tool that sends its work to the server is unavailable.
 */
export function availabilityRecord(
  tools: readonly AvailabilitySubject[],
  map: EndpointAvailabilityMap | null,
  serverNotInstalled = false,
): Record<string, ToolAvailabilityInfo> {
  if (serverNotInstalled) {
    return Object.fromEntries(
      tools.map((tool): [string, ToolAvailabilityInfo] => [
        tool.id,
        tool.runsInPage ? { available: true } : { available: false, reason: 'serverNotInstalled' },
      ]),
    );
  }
  if (map === null) return {};
  return Object.fromEntries(tools.map((tool) => [tool.id, toolAvailability(tool, map)]));
}

export type ToolStatus =
  'available' | 'comingSoon' | 'missingDependency' | 'disabledByAdmin' | 'serverNotInstalled';

export interface ToolStatusSubject {
  id: string;
  hasPanel: boolean;
  link?: string;
  unavailableMessage?: string;
}

/** How the picker shows a tool; the first matching line wins. */
export function toolStatus(
  tool: ToolStatusSubject,
  availability: ToolAvailabilityInfo | undefined,
): ToolStatus {
  if (!tool.hasPanel && !tool.link && tool.id !== 'read' && tool.id !== 'multiTool') return 'comingSoon';
  if (!availability || availability.available) return 'available';
  if (availability.reason === 'serverNotInstalled') return 'serverNotInstalled';
  return availability.reason === 'missingDependency' ? 'missingDependency' : 'disabledByAdmin';
}

export function toolStatusText(tool: ToolStatusSubject, status: ToolStatus): string | null {
  switch (status) {
    case 'available':
      return null;
    case 'comingSoon':
      return translate('toolPanel.fullscreen.comingSoon', 'Coming soon:');
    case 'missingDependency':
      return (
        tool.unavailableMessage ??
        translate(
          'toolPanel.fullscreen.unavailableDependency',
          'Unavailable - required tool missing on server:',
        )
      );
    case 'serverNotInstalled':
      return translate(
        'toolPanel.fullscreen.serverNotInstalled',
        'Needs the PDF processing server, which is not installed:',
      );
    case 'disabledByAdmin':
      return (
        tool.unavailableMessage ??
        translate('toolPanel.fullscreen.unavailable', 'Disabled by server administrator:')
      );
  }
}
