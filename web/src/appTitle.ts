export function appTitle(): string {
  return 'Vasten Quire';
}
