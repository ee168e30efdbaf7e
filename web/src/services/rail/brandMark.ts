// The brand mark's clicks, for whoever wants to count them (the hidden game).
type BrandClickListener = (at: number) => void;
const listeners = new Set<BrandClickListener>();

export function addBrandClickListener(listener: BrandClickListener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function notifyBrandClick(at: number = performance.now()): void {
  listeners.forEach((listener) => listener(at));
}
