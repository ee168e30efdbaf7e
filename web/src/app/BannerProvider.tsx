import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

interface BannerValue {
  banner: ReactNode | null;
  setBanner: (banner: ReactNode | null) => void;
}

const BannerContext = createContext<BannerValue | null>(null);

/** One optional banner above the frame's content. */
export function BannerProvider({ children }: { children: ReactNode }) {
  const [banner, setBanner] = useState<ReactNode | null>(null);
  const value = useMemo(() => ({ banner, setBanner }), [banner]);
  return <BannerContext.Provider value={value}>{children}</BannerContext.Provider>;
}

export function useBanner(): BannerValue {
  const context = useContext(BannerContext);
  if (!context) throw new Error('useBanner must be used within BannerProvider');
  return context;
}

export function BannerSlot() {
  const { banner } = useBanner();
  return banner ? <div className="vq-banner-slot">{banner}</div> : null;
}
