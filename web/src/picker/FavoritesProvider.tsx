import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

import { localStorageOrNull, readFavorites, toggledFavorites, writeFavorites } from './favorites';

interface FavoritesValue {
  favoriteTools: string[];
  isFavorite: (id: string) => boolean;
  toggleFavorite: (id: string) => void;
}

const FavoritesContext = createContext<FavoritesValue | null>(null);

/** The favourite tools, read once when the work view starts and stored on every toggle. */
export function FavoritesProvider({ children }: { children: ReactNode }) {
  const [favoriteTools, setFavorites] = useState(() => readFavorites(localStorageOrNull()));
  const toggleFavorite = useCallback((id: string) => {
    setFavorites((current) => {
      const next = toggledFavorites(current, id);
      writeFavorites(localStorageOrNull(), next);
      return next;
    });
  }, []);
  const value = useMemo(
    () => ({ favoriteTools, isFavorite: (id: string) => favoriteTools.includes(id), toggleFavorite }),
    [favoriteTools, toggleFavorite],
  );
  return <FavoritesContext.Provider value={value}>{children}</FavoritesContext.Provider>;
}

export function useFavorites(): FavoritesValue {
  const value = useContext(FavoritesContext);
  if (!value) throw new Error('useFavorites must be used within FavoritesProvider');
  return value;
}
