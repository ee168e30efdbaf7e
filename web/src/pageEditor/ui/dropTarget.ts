// Where dropped pages go: the pointer's side of a tile's centre, else next to the
// nearest tile of the lane, else the lane's end.
export interface TileBox {
  pageId: string;
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

function centre(box: TileBox): Point {
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

/** The page the drop goes before (null: the lane's end), given the lane's tiles in track order. */
export function beforePageIdAt(point: Point, tiles: readonly TileBox[], overPageId?: string): string | null {
  if (tiles.length === 0) return null;
  let index = overPageId === undefined ? -1 : tiles.findIndex((tile) => tile.pageId === overPageId);
  if (index < 0) {
    let best = Number.POSITIVE_INFINITY;
    tiles.forEach((tile, at) => {
      const { x, y } = centre(tile);
      const distance = (x - point.x) ** 2 + (y - point.y) ** 2;
      if (distance < best) {
        best = distance;
        index = at;
      }
    });
  }
  const tile = tiles[index]!;
  if (point.x < centre(tile).x) return tile.pageId;
  return tiles[index + 1]?.pageId ?? null;
}

/** The track a dragged track goes before: the lane under the pointer, or the one after it past its middle. */
export function beforeTrackIdAt(
  point: Point,
  lanes: ReadonlyArray<{ fileId: string; top: number; height: number }>,
): string | null | undefined {
  const index = lanes.findIndex((lane) => point.y >= lane.top && point.y < lane.top + lane.height);
  if (index < 0) return undefined;
  const lane = lanes[index]!;
  return point.y < lane.top + lane.height / 2 ? lane.fileId : (lanes[index + 1]?.fileId ?? null);
}
