import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import type { Colour } from '../model/types';
import { ColourGroups } from './colourGroups';
import { renderRegion, type PageRect, type Region } from './region';

export interface BackgroundSample {
  colour: Colour;
  /** False when nothing could be counted and the colour is only the white guess. */
  confident: boolean;
}

const WHITE: Colour = { r: 255, g: 255, b: 255, a: 255 };
const BAND = 2;

/** The most common colour (top four bits per channel) in a band along the region's border, averaged. */
export function borderColour(region: Region): BackgroundSample {
  const { pixels, width, height } = region;
  const groups = new ColourGroups(4);
  for (let y = 0; y < height; y += 1)
    for (let x = 0; x < width; x += 1) {
      const onBorder = y < BAND || y >= height - BAND || x < BAND || x >= width - BAND;
      const at = (y * width + x) * 4;
      if (onBorder) groups.add(pixels[at] ?? 255, pixels[at + 1] ?? 255, pixels[at + 2] ?? 255);
    }
  const colour = groups.dominant();
  return colour ? { colour, confident: true } : { colour: { ...WHITE }, confident: false };
}

/** The colour behind a page rectangle, read around it at 1.5 pixels per point. */
export function sampleBackgroundAround(
  document: EditorDocument,
  page: PageModel,
  rect: PageRect,
  margin = 6,
): BackgroundSample {
  const grown = {
    x: rect.x - margin,
    y: rect.y - margin,
    width: rect.width + 2 * margin,
    height: rect.height + 2 * margin,
  };
  const region = renderRegion(document, page, grown, 1.5);
  return region ? borderColour(region) : { colour: { ...WHITE }, confident: false };
}
