import { translate } from '../../i18n/translate';
import type { EndpointAvailabilityMap } from '../toolRegistry/types';

export type RailEntryId = 'automate' | 'sign' | 'certSign' | 'sharedSign';
export type RailReason = 'missingDependency' | 'disabledByAdmin' | 'groupSigningOff';
export type RailReasons = Partial<Record<RailEntryId, RailReason>>;

export const RAIL_CAUSES_KEY = 'tarnwell.quickNav.toolCauses';

const ENDPOINT_OF: Record<Exclude<RailEntryId, 'sharedSign'>, string> = {
  automate: 'automate',
  sign: 'sign',
  certSign: 'cert-sign',
};
const REASONS: ReadonlySet<string> = new Set(['missingDependency', 'disabledByAdmin', 'groupSigningOff']);
const ENTRY_IDS: ReadonlySet<string> = new Set(['automate', 'sign', 'certSign', 'sharedSign']);

/** The rail's own reasons from the server's map and configuration. */
export function computeRailReasons(
  map: EndpointAvailabilityMap,
  config: Readonly<Record<string, unknown>> | null,
): RailReasons {
  const reasons: RailReasons = {};
  for (const [entry, key] of Object.entries(ENDPOINT_OF) as Array<[RailEntryId, string]>) {
    const details = Object.hasOwn(map, key) ? map[key] : undefined;
    if (details?.enabled !== false) continue;
    reasons[entry] = details.reason === 'DEPENDENCY' ? 'missingDependency' : 'disabledByAdmin';
  }
  if (config?.storageGroupSigningEnabled !== true) reasons.sharedSign = 'groupSigningOff';
  return reasons;
}

/** The reasons of the last start; anything unreadable counts as absent. */
export function readCachedRailReasons(
  storage: Pick<Storage, 'getItem'> | null = safeLocalStorage(),
): RailReasons {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(RAIL_CAUSES_KEY) ?? 'null');
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
    const kept: RailReasons = {};
    for (const [entry, reason] of Object.entries(parsed)) {
      if (ENTRY_IDS.has(entry) && typeof reason === 'string' && REASONS.has(reason)) {
        kept[entry as RailEntryId] = reason as RailReason;
      }
    }
    return kept;
  } catch {
    return {};
  }
}

export function writeCachedRailReasons(reasons: RailReasons, storage = safeLocalStorage()): void {
  try {
    storage?.setItem(RAIL_CAUSES_KEY, JSON.stringify(reasons));
  } catch {
    // Blocked storage: the next start waits for the server instead.
  }
}

function safeLocalStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The tooltip of a disabled entry: the reason's text without its closing mark. */
export function railReasonText(reason: RailReason): string {
  switch (reason) {
    case 'missingDependency':
      return stripColon(
        translate(
          'toolPanel.fullscreen.unavailableDependency',
          'Unavailable - required tool missing on server:',
        ),
      );
    case 'disabledByAdmin':
      return stripColon(translate('toolPanel.fullscreen.unavailable', 'Disabled by server administrator:'));
    case 'groupSigningOff':
      return translate(
        'sharedSign.disabledBody',
        "Collaborative signing isn't enabled on this server.",
      ).replace(/\.$/, '');
  }
}

function stripColon(text: string): string {
  return text.replace(/:\s*$/, '');
}
