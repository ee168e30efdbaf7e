export type SettingsSectionKey = 'general' | 'about';

export const SETTINGS_SECTIONS: readonly SettingsSectionKey[] = ['general', 'about'];

/** Older section names and where their content lives now (the old name becomes the anchor). */
const MOVED: Readonly<Record<string, SettingsSectionKey>> = {
  help: 'about',
  legal: 'about',
  backendThirdPartyLicenses: 'about',
  frontendThirdPartyLicenses: 'about',
  hotkeys: 'general',
  account: 'general',
};

export type SettingsTarget =
  | { kind: 'show'; section: SettingsSectionKey }
  /** Go to another address in place of this one. */
  | { kind: 'redirect'; section: SettingsSectionKey; hash: string | null };

/** What the settings address shows; `hash` is the location's anchor without "#". */
export function resolveSettingsSection(name: string | undefined, hash: string): SettingsTarget {
  if (name && (SETTINGS_SECTIONS as readonly string[]).includes(name)) {
    return { kind: 'show', section: name as SettingsSectionKey };
  }
  if (name && Object.hasOwn(MOVED, name)) return { kind: 'redirect', section: MOVED[name]!, hash: name };
  return { kind: 'redirect', section: SETTINGS_SECTIONS[0]!, hash: hash || null };
}

/** The section named by a settings address such as "/settings/about". */
export function sectionNameOf(pathname: string): string | undefined {
  const rest = pathname.replace(/^\/settings\/?/, '');
  const name = rest.split('/')[0];
  return name ? decodeURIComponent(name) : undefined;
}
