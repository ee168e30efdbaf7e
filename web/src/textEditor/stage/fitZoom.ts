import { createSeam } from '../../lib/createSeam';
import { clampScale } from './deviceScale';

/** Room left beside a page fitted to the stage: the wide stage's own margins, or the phone's. */
export const FIT_PADDING_WIDE_PX = 64;
export const FIT_PADDING_COMPACT_PX = 16;

/** The zoom at which a page `pageWidth` points wide fills the stage's width; null until both are known. */
export function fitScale(stageWidth: number, pageWidth: number, padding: number): number | null {
  if (!(stageWidth > 0) || !(pageWidth > 0)) return null;
  return clampScale((stageWidth - padding) / pageWidth);
}

/** The page stage's inner width in pixels, as last measured; 0 while no stage is shown. */
export const stageWidthSeam = createSeam<number>(0);

/** The first page's width in points, which fitting goes by. */
export const firstPageWidth = (pages: readonly { pageIndex: number; width: number }[]) =>
  (pages.find((page) => page.pageIndex === 0) ?? pages[0])?.width ?? 0;
