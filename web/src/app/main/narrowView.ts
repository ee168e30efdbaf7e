export type NarrowView = 'tools' | 'workspace';

/** Hand scrolling shows the workspace once it passes half the slider, in either text direction. */
export function viewAtScroll(scrollLeft: number, width: number): NarrowView {
  return width > 0 && Math.abs(scrollLeft) >= width / 2 ? 'workspace' : 'tools';
}

/** Where the slider scrolls to show a view; right-to-left sliders count leftwards. */
export function scrollTargetOf(view: NarrowView, width: number, direction: 'ltr' | 'rtl'): number {
  if (view === 'tools') return 0;
  return direction === 'rtl' ? -width : width;
}
