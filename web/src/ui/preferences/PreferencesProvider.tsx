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

  // Stable actions: a step that hands over server defaults on every configuration
  // must not re-run because the preferences it changed gave it a new function.
  const updatePreference = useCallback<PreferencesContextValue['updatePreference']>(
    (name, newValue) => {
      preferenceService.setPreference(name, newValue);
      refresh();
    },
    [refresh],
  );
  const resetPreferences = useCallback(() => {
    preferenceService.clearAllPreferences();
    refresh();
  }, [refresh]);
  const updateServerDefaults = useCallback(
    (defaults: ServerPreferenceDefaults) => {
      preferenceService.setServerDefaults(defaults);
      refresh();
    },
    [refresh],
  );

  const value = useMemo<PreferencesContextValue>(
    () => ({ preferences, updatePreference, resetPreferences, updateServerDefaults }),
    [preferences, updatePreference, resetPreferences, updateServerDefaults],
  );
  return <PreferencesContext.Provider value={value}>{children}</PreferencesContext.Provider>;
}

export function usePreferences(): PreferencesContextValue {
  const context = useContext(PreferencesContext);
  if (!context) throw new Error('usePreferences must be used within PreferencesProvider');
  return context;
}
