import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

import { preferenceService, type Preferences, type ServerPreferenceDefaults } from './preferences';

interface PreferencesContextValue {
  preferences: Preferences;
  updatePreference: <K extends keyof Preferences>(name: K, value: Preferences[K]) => void;
  resetPreferences: () => void;
  updateServerDefaults: (defaults: ServerPreferenceDefaults) => void;
}

const PreferencesContext = createContext<PreferencesContextValue | null>(null);

export function PreferencesProvider({ children }: { children: ReactNode }) {
  const [preferences, setPreferences] = useState(() => preferenceService.getAllPreferences());
  const refresh = useCallback(() => setPreferences(preferenceService.getAllPreferences()), []);

  const value = useMemo<PreferencesContextValue>(
    () => ({
      preferences,
      updatePreference: (name, newValue) => {
        preferenceService.setPreference(name, newValue);
        refresh();
      },
      resetPreferences: () => {
        preferenceService.clearAllPreferences();
        refresh();
      },
      updateServerDefaults: (defaults) => {
        preferenceService.setServerDefaults(defaults);
        refresh();
      },
    }),
    [preferences, refresh],
  );
  return <PreferencesContext.Provider value={value}>{children}</PreferencesContext.Provider>;
}

export function usePreferences(): PreferencesContextValue {
  const context = useContext(PreferencesContext);
  if (!context) throw new Error('usePreferences must be used within PreferencesProvider');
  return context;
}
