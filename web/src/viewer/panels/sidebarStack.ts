// Where each right-hand sidebar sits: every open sidebar to its right pushes it 15 rem left.
import type { SidebarName } from '../context/ViewerProvider';

/** Right to left. */
export const SIDEBAR_ORDER: readonly SidebarName[] = [
  'thumbnails',
  'bookmarks',
  'attachments',
  'layers',
  'comments',
];

export const SIDEBAR_WIDTH_REM = 15;

export function sidebarOffsetRem(name: SidebarName, open: Record<SidebarName, boolean>): number {
  const position = SIDEBAR_ORDER.indexOf(name);
  return SIDEBAR_ORDER.slice(0, position).filter((other) => open[other]).length * SIDEBAR_WIDTH_REM;
}

export function openSidebarsWidthRem(open: Record<SidebarName, boolean>): number {
  return SIDEBAR_ORDER.filter((name) => open[name]).length * SIDEBAR_WIDTH_REM;
}
