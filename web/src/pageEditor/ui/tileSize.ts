// A tile's size at a zoom: read by the tiles, and by what lays them out before they exist.
export const TILE_WIDTH = 150;
export const TILE_HEIGHT = 200;
export const TILE_BAR = 36;
/** The space between tiles in a lane (pageEditor.css). */
export const LANE_GAP_PX = 8;

export const tileWidth = (zoom: number) => Math.round(TILE_WIDTH * zoom);
export const tileHeight = (zoom: number) => Math.round((TILE_HEIGHT - TILE_BAR) * zoom) + TILE_BAR;
