import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, render, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { EditorPage, Track } from '../state/types';
import { FIRST_SCREEN_MS, firstScreenTiles, useFirstScreen, type FirstScreenShape } from './firstScreen';
import { NEAR_MARGIN_PX } from './nearView';
import { ThumbnailLoader } from './thumbnailLoader';
import { TrackLane } from './TrackLane';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/**
 * The highest tile index a lane laid out in an area no larger than the view can have
 * within the near margin at opening, for any area width from one tile to the view's.
 */
function lastNearIndex(shape: FirstScreenShape): number {
  const { viewWidth, viewHeight, tileWidth, tileHeight, gap, wrap } = shape;
  if (!wrap) return Math.floor((viewWidth + NEAR_MARGIN_PX) / (tileWidth + gap));
  let last = 0;
  for (let width = tileWidth; width <= viewWidth; width += 7) {
    const perRow = Math.max(1, Math.floor((width + gap) / (tileWidth + gap)));
    const rows = Math.floor((viewHeight + NEAR_MARGIN_PX) / (tileHeight + gap)) + 1;
    last = Math.max(last, perRow * rows - 1);
  }
  return last;
}

describe('first screen of a lane', () => {
  // The last column: at most this many, far fewer than a long file's pages (the point of it).
  const shapes: Array<[string, FirstScreenShape, number]> = [
    [
      'wide window, wrapped',
      { viewWidth: 1400, viewHeight: 900, tileWidth: 150, tileHeight: 200, gap: 8, wrap: true },
      60,
    ],
    [
      'wide window, one row per lane',
      { viewWidth: 1400, viewHeight: 900, tileWidth: 150, tileHeight: 200, gap: 8, wrap: false },
      12,
    ],
    [
      'narrower than a tile',
      { viewWidth: 100, viewHeight: 700, tileWidth: 150, tileHeight: 200, gap: 8, wrap: true },
      8,
    ],
    [
      'zoomed out',
      { viewWidth: 1920, viewHeight: 1080, tileWidth: 75, tileHeight: 118, gap: 8, wrap: true },
      300,
    ],
    [
      'zoomed in',
      { viewWidth: 1280, viewHeight: 720, tileWidth: 450, tileHeight: 528, gap: 8, wrap: true },
      12,
    ],
  ];

  it.each(shapes)('counts every tile that can be near the view at opening: %s', (_, shape, most) => {
    const count = firstScreenTiles(shape);
    expect(count).toBeGreaterThan(lastNearIndex(shape));
    expect(count).toBeLessThanOrEqual(most);
  });
});

describe('first screen release', () => {
  it.each([
    ['the timer', () => vi.advanceTimersByTime(1)],
    ['a press in the editor', (element: HTMLElement) => fireEvent.pointerDown(element.firstElementChild!)],
    [
      'a key in the editor',
      (element: HTMLElement) => fireEvent.keyDown(element.firstElementChild!, { key: 'a' }),
    ],
    ['a scroll of a lane inside it', (element: HTMLElement) => fireEvent.scroll(element.firstElementChild!)],
  ] as const)('ends with %s', (_, happen) => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useFirstScreen());
    const element = document.createElement('div');
    element.append(document.createElement('div'));
    act(() => result.current.attach(element));
    act(() => vi.advanceTimersByTime(FIRST_SCREEN_MS - 1));
    expect(result.current.limited).toBe(true);
    act(() => happen(element));
    expect(result.current.limited).toBe(false);
  });

  it('ends when told the first pictures are in', () => {
    const { result } = renderHook(() => useFirstScreen());
    act(() => result.current.settled());
    expect(result.current.limited).toBe(false);
  });
});

describe('a lane limited to its first screen', () => {
  const page = (number: number): EditorPage => ({
    kind: 'source',
    id: `tp-${number}`,
    sourceFileId: 'file-1',
    sourcePageNumber: number,
    sourceContentKey: '10:1',
    rotation: number === 4 ? 90 : 0,
    width: 595,
    height: 842,
  });
  const track: Track = {
    fileId: 'file-1',
    name: 'Report.pdf',
    isNew: false,
    pages: [1, 2, 3, 4, 5].map(page),
  };

  it('shows the rest as frames a check or a drop reads like tiles, in order and of the same size', () => {
    const lane = (liveTiles: number) => (
      <MantineProvider env="test">
        <TrackLane
          track={track}
          changed={false}
          selected={new Set(['tp-4'])}
          zoom={1}
          wrap
          loader={new ThumbnailLoader()}
          liveTiles={liveTiles}
          thumbnailFor={() => null}
          onSelect={() => undefined}
          onAction={() => undefined}
          onRename={() => undefined}
          onClose={() => undefined}
        />
      </MantineProvider>
    );
    const frames = (container: HTMLElement) =>
      [...container.querySelectorAll<HTMLElement>('[data-page-id]')].map((tile) => ({
        ...tile.dataset,
        width: tile.style.width,
        height: tile.style.height,
        className: tile.className,
      }));
    const limited = render(lane(2));
    const whole = render(lane(Infinity));
    expect(frames(limited.container)).toHaveLength(5);
    expect(frames(limited.container)).toEqual(frames(whole.container));
    expect(frames(limited.container)[3]).toMatchObject({ sourcePage: '4', rotation: '90', selected: 'true' });
  });
});
