export const LEGAL_KEYS = [
  'privacyPolicy',
  'termsAndConditions',
  'accessibilityStatement',
  'cookiePolicy',
  'impressum',
] as const;

export type LegalKey = (typeof LEGAL_KEYS)[number];

/** Each legal address from the configuration, else from the footer information; blank ones are left out. */
export function legalLinks(
  config: Readonly<Record<string, unknown>> | null,
  footer: Readonly<Record<string, unknown>> | null,
): Array<{ key: LegalKey; href: string }> {
  const pick = (source: Readonly<Record<string, unknown>> | null, key: LegalKey) => {
    const value = source?.[key];
    return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
  };
  return LEGAL_KEYS.flatMap((key) => {
    const href = pick(config, key) ?? pick(footer, key);
    return href ? [{ key, href }] : [];
  });
}
