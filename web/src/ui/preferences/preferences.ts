export const PREFERENCES_KEY = 'tarnwellpdf_preferences';

export type ThemeMode = 'light' | 'dark' | 'system';

export interface Preferences {
  theme: ThemeMode;
  defaultToolPanelMode: 'sidebar' | 'fullscreen';
  defaultStartupView: 'tools' | 'read' | 'automate';
  defaultViewerZoom: 'auto' | 'fitWidth' | 'fitPage' | '50' | '75' | '100' | '125' | '150' | '200';
  autoUnzip: boolean;
  autoUnzipFileLimit: number;
  hideUnavailableTools: boolean;
  hideUnavailableConversions: boolean;
  pdfRenderMode: string;
  showLegacyToolDescriptions: boolean;
}

export const DEFAULT_PREFERENCES: Readonly<Preferences> = {
  theme: 'system',
  defaultToolPanelMode: 'sidebar',
  defaultStartupView: 'tools',
  defaultViewerZoom: 'auto',
  autoUnzip: true,
  autoUnzipFileLimit: 4,
  hideUnavailableTools: false,
  hideUnavailableConversions: false,
  pdfRenderMode: 'normal',
  showLegacyToolDescriptions: false,
};

export type ServerPreferenceDefaults = Partial<
  Pick<Preferences, 'hideUnavailableTools' | 'hideUnavailableConversions'>
>;

/** Stored preferences over server defaults over built-in defaults. */
export class PreferenceService {
  private serverDefaults: ServerPreferenceDefaults = {};

  constructor(private readonly storage: () => Storage = () => window.localStorage) {}

  private readStored(): Partial<Preferences> {
    try {
      const text = this.storage().getItem(PREFERENCES_KEY);
      if (!text) return {};
      const parsed: unknown = JSON.parse(text);
      return parsed && typeof parsed === 'object' && !Array.isArray(parsed)
        ? (parsed as Partial<Preferences>)
        : {};
    } catch (error) {
      console.error('Error reading preferences', error);
      return {};
    }
  }

  getPreference<K extends keyof Preferences>(name: K): Preferences[K] {
    const stored = this.readStored()[name];
    if (stored !== undefined) return stored as Preferences[K];
    const server = (this.serverDefaults as Partial<Preferences>)[name];
    return server !== undefined ? (server as Preferences[K]) : DEFAULT_PREFERENCES[name];
  }

  setPreference<K extends keyof Preferences>(name: K, value: Preferences[K]): void {
    try {
      const stored = this.readStored();
      this.storage().setItem(PREFERENCES_KEY, JSON.stringify({ ...stored, [name]: value }));
    } catch (error) {
      console.error('Error writing preference:', name, error);
    }
  }

  getAllPreferences(): Preferences {
    return { ...DEFAULT_PREFERENCES, ...this.serverDefaults, ...withoutUndefined(this.readStored()) };
  }

  clearAllPreferences(): void {
    try {
      this.storage().removeItem(PREFERENCES_KEY);
    } catch (error) {
      console.error('Error clearing preferences', error);
      throw error;
    }
  }

  setServerDefaults(defaults: ServerPreferenceDefaults): void {
    this.serverDefaults = { ...defaults };
  }
}

function withoutUndefined<T extends object>(value: T): Partial<T> {
  return Object.fromEntries(Object.entries(value).filter(([, entry]) => entry !== undefined)) as Partial<T>;
}

export const preferenceService = new PreferenceService();
