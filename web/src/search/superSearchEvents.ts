export const SUPER_SEARCH_FOCUS_EVENT = 'superSearch:focus';

export type SearchScope = 'files' | 'tools' | 'settings';

/** Opens the super search, limited to the given scopes (all of them when empty). */
export function openSuperSearch(scopeIds: SearchScope[] = []): void {
  window.dispatchEvent(new CustomEvent(SUPER_SEARCH_FOCUS_EVENT, { detail: { scopeIds } }));
}
