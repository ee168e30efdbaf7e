export const SIDEBAR_COLLAPSED_KEY = 'vasten.fileSidebar.collapsed';

export function readSidebarCollapsed(): boolean {
  try {
    return localStorage.getItem(SIDEBAR_COLLAPSED_KEY) === 'true';
  } catch {
    return false;
  }
}

export function writeSidebarCollapsed(collapsed: boolean): void {
  try {
    localStorage.setItem(SIDEBAR_COLLAPSED_KEY, String(collapsed));
  } catch (error) {
    console.warn('[fileSidebar] could not keep the collapsed state', error);
  }
}
