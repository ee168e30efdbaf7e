import '@mantine/core/styles.css';

import { MantineProvider } from '@mantine/core';
import { createContext, useContext, useEffect, useMemo, useSyncExternalStore, type ReactNode } from 'react';

import { ToastProvider } from '../toasts/ToastProvider';
import type { ThemeMode } from './preferences';
import { usePreferences } from './PreferencesProvider';

const DARK_QUERY = '(prefers-color-scheme: dark)';

function subscribeToSystemScheme(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(DARK_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(DARK_QUERY).matches;
}

interface ThemeContextValue {
  themeMode: ThemeMode;
  setTheme: (mode: ThemeMode) => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const { preferences, updatePreference } = usePreferences();
  const systemDark = useSyncExternalStore(subscribeToSystemScheme, systemPrefersDark);
  const themeMode = preferences.theme;
  const scheme = themeMode === 'system' ? (systemDark ? 'dark' : 'light') : themeMode;

  useEffect(() => {
    const root = document.documentElement;
    root.setAttribute('data-theme', scheme);
    root.setAttribute('data-app-theme', 'custom');
    root.setAttribute('data-accent', 'default');
  }, [scheme]);

  const value = useMemo<ThemeContextValue>(
    () => ({ themeMode, setTheme: (mode) => updatePreference('theme', mode) }),
    [themeMode, updatePreference],
  );

  return (
    <ThemeContext.Provider value={value}>
      <MantineProvider forceColorScheme={scheme}>
        <ToastProvider>{children}</ToastProvider>
      </MantineProvider>
    </ThemeContext.Provider>
  );
}

export function useTheme(): ThemeContextValue {
  const context = useContext(ThemeContext);
  if (!context) throw new Error('useTheme must be used within ThemeProvider');
  return context;
}
