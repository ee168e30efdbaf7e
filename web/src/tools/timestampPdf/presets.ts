// The time-stamping authorities offered: the server's own list, else public
// RFC 3161 services, then the server's extra addresses.

export interface TsaPreset {
  label: string;
  url: string;
}

export const BUILT_IN_TSA_PRESETS: readonly TsaPreset[] = [
  { label: 'DigiCert', url: 'http://timestamp.digicert.com' },
  { label: 'Sectigo', url: 'https://timestamp.sectigo.com' },
  { label: 'timestamp.entrust.net', url: 'http://timestamp.entrust.net/TSS/RFC3161sha2TS' },
  { label: 'FreeTSA', url: 'https://freetsa.org/tsr' },
  { label: 'MeSign', url: 'http://tsa.mesign.com' },
];

export type TsaConfig = Readonly<Record<string, unknown>>;

function isPreset(value: unknown): value is TsaPreset {
  const preset = value as TsaPreset | null;
  return (
    !!preset && typeof preset.label === 'string' && typeof preset.url === 'string' && preset.url.trim() !== ''
  );
}

export function tsaPresets(config: TsaConfig | null | undefined): TsaPreset[] {
  const configured = Array.isArray(config?.timestampTsaPresets)
    ? config.timestampTsaPresets.filter(isPreset)
    : null;
  const presets = configured && configured.length > 0 ? [...configured] : [...BUILT_IN_TSA_PRESETS];
  const custom = Array.isArray(config?.timestampCustomTsaUrls)
    ? (config.timestampCustomTsaUrls as unknown[])
    : [];
  for (const url of custom) {
    if (typeof url !== 'string' || url.trim() === '') continue;
    const clean = url.trim();
    if (!presets.some((preset) => preset.url === clean)) presets.push({ label: clean, url: clean });
  }
  return presets;
}

export const defaultTsaUrl = (): string => BUILT_IN_TSA_PRESETS[0]!.url;

/** The configuration's default address, when it names one. */
export function configuredDefaultTsa(config: TsaConfig | null | undefined): string | null {
  const value = config?.timestampDefaultTsaUrl;
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}
