// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  advance,
  BALL,
  BOUNCE_SPREAD,
  BRICKS,
  brickScore,
  CAPSULE,
  capsuleKind,
  FIELD,
  MAX_BALLS,
  MIN_VERTICAL_SHARE,
  newGame,
  PADDLE,
  paddleBounce,
  SERVE_SPREAD,
  serveDirection,
  serveOrRestart,
  steepen,
  STEP_SECONDS,
  type GameState,
} from './brickGame';
import { readBestScore } from './bestScore';
import { createClickCounter } from './brandClicks';
import { choosePageImages, type GameFile } from './pageImages';

const still = { steer: 0, pointerX: null };
const angleFromUp = ({ dx, dy }: { dx: number; dy: number }) => Math.atan2(dx, -dy);
const fixed = (...values: number[]) => {
  let index = 0;
  return () => values[Math.min(index++, values.length - 1)]!;
};

/** A playing game with one ball about to hit the brick at `row`, `column` from below. */
function underBrick(row: number, column: number, random: () => number, state = newGame(0)) {
  const brick = state.bricks.find((entry) => entry.row === row && entry.column === column)!;
  const x = brick.x + BRICKS.width / 2;
  const played: GameState = {
    ...state,
    phase: 'playing',
    bricks: state.bricks.map((entry) => ({ ...entry, alive: entry === brick || entry.row < row })),
    balls: [{ x, y: brick.y + BRICKS.height + BALL.radius + 0.5, dx: 0, dy: -1 }],
  };
  return advance(played, STEP_SECONDS * 2, still, random);
}

describe('brick game physics', () => {
  it.each([
    [0, -SERVE_SPREAD],
    [0.5, 0],
    [1, SERVE_SPREAD],
  ])('serves at random %f straight up turned by %f', (random, angle) => {
    expect(angleFromUp(serveDirection(random))).toBeCloseTo(angle, 6);
  });

  it.each([
    [-1000, -BOUNCE_SPREAD],
    [-33, -BOUNCE_SPREAD / 2],
    [0, 0],
    [66, BOUNCE_SPREAD],
  ])('bounces off the paddle at offset %i by %f', (offset, angle) => {
    expect(angleFromUp(paddleBounce(400 + offset, 400, PADDLE.width))).toBeCloseTo(angle, 6);
  });

  it('never lets the vertical share fall below its minimum, whatever the direction', () => {
    for (const [dx, dy] of [
      [1, 0],
      [-1, 0.01],
      [5, -0.2],
      [0.3, 0.1],
    ] as const) {
      const direction = steepen(dx, dy);
      expect(Math.abs(direction.dy)).toBeGreaterThanOrEqual(MIN_VERTICAL_SHARE - 1e-9);
      expect(Math.hypot(direction.dx, direction.dy)).toBeCloseTo(1, 9);
      expect(Math.sign(direction.dx)).toBe(Math.sign(dx));
    }
  });

  it.each([
    [0, 30],
    [1, 20],
    [2, 10],
  ])('scores a brick in row %i as %i and speeds the ball up by 4', (row, score) => {
    const after = underBrick(row, 6, fixed(0.9));
    expect(after.score).toBe(score);
    expect(brickScore(row)).toBe(score);
    expect(after.speed).toBe(BALL.startSpeed + BALL.speedPerBrick);
    expect(after.capsules).toEqual([]);
  });

  it('caps the speed and keeps it for the next ball', () => {
    const fast = { ...newGame(0), speed: BALL.maxSpeed - 1 };
    const after = underBrick(2, 0, fixed(0.9), fast);
    expect(after.speed).toBe(BALL.maxSpeed);
    const lost = advance(
      { ...after, balls: [{ x: 400, y: FIELD.height + 20, dx: 0, dy: 1 }] },
      STEP_SECONDS,
      still,
      fixed(0.5),
    );
    expect(lost).toMatchObject({ phase: 'ready', lives: 2, speed: BALL.maxSpeed });
  });

  it.each([
    [0, 'wide'],
    [0.19, 'wide'],
    [0.2, 'slow'],
    [0.4, 'multi'],
    [0.56, 'life'],
    [0.65, 'narrow'],
    [0.79, 'fast'],
    [0.92, 'reverse'],
    [0.999, 'reverse'],
  ] as const)('a capsule drawn at %f is %s', (random, kind) => {
    expect(capsuleKind(random)).toBe(kind);
  });

  it('drops a capsule with a random draw under the drop chance', () => {
    expect(underBrick(2, 3, fixed(0.23, 0.6)).capsules).toMatchObject([{ kind: 'life' }]);
    expect(underBrick(2, 3, fixed(0.24)).capsules).toEqual([]);
  });

  function catching(kind: string, balls = 1): GameState {
    const state = newGame(0);
    const at = { x: state.paddleX, y: PADDLE.top - CAPSULE.height / 2 + 1 };
    return advance(
      {
        ...state,
        phase: 'playing',
        balls: Array.from({ length: balls }, (_, index) => ({
          x: 100 + index * 50,
          y: 300,
          dx: 0.6,
          dy: -0.8,
        })),
        capsules: [{ ...at, kind } as GameState['capsules'][number]],
      },
      STEP_SECONDS,
      still,
      fixed(0.5),
    );
  }

  it.each([
    ['wide', 25, 3],
    ['life', 25, 4],
    ['narrow', 0, 3],
    ['reverse', 0, 3],
  ])('catching %s scores %i and leaves %i lives', (kind, score, lives) => {
    expect(catching(kind)).toMatchObject({ score, lives });
  });

  it('splits every ball in two, up to six', () => {
    expect(catching('multi', 1).balls).toHaveLength(2);
    expect(catching('multi', 4).balls).toHaveLength(MAX_BALLS);
  });

  it('serves from ready, and starts again after the end with the best kept', () => {
    const served = serveOrRestart(newGame(7), fixed(1));
    expect(served.phase).toBe('playing');
    expect(angleFromUp(served.balls[0]!)).toBeCloseTo(SERVE_SPREAD, 6);
    expect(serveOrRestart({ ...served, phase: 'lost', score: 90, best: 90 }, fixed(0))).toMatchObject({
      phase: 'ready',
      score: 0,
      best: 90,
      lives: 3,
      speed: BALL.startSpeed,
    });
  });
});

describe('opening the game', () => {
  it.each([
    [12, 4000 / 12, true],
    [11, 100, false],
    [12, 4000 / 11, false],
  ])('%i clicks %f ms apart open it: %s', (count, gap, opens) => {
    const counter = createClickCounter();
    const results = Array.from({ length: count }, (_, index) => counter.click(1000 + index * gap));
    expect(results.at(-1)).toBe(opens);
    expect(results.slice(0, -1)).not.toContain(true);
  });

  it('counts from the start again after opening', () => {
    const counter = createClickCounter();
    for (let index = 0; index < 12; index += 1) counter.click(index);
    const again = Array.from({ length: 12 }, (_, index) => counter.click(12 + index));
    expect(again.indexOf(true)).toBe(11);
  });
});

describe('page images for the bricks', () => {
  const file = (fileId: string, pageCount: number, extra: Partial<GameFile> = {}): GameFile => ({
    fileId,
    pageCount,
    pageThumbnails: [],
    ...extra,
  });

  it('takes page 1 of every file, then page 2 of those that have one, and so on', () => {
    const jobs = choosePageImages([file('a', 3), file('b', 1), file('c', 2, { thumbnail: 'c1' })]);
    expect(jobs.map((job) => `${job.fileId}${job.pageNumber}${job.thumbnail ? '*' : ''}`)).toEqual([
      'a1',
      'b1',
      'c1*',
      'a2',
      'c2',
      'a3',
    ]);
  });

  it('stops at one image per brick', () => {
    const jobs = choosePageImages([file('a', 30), file('b', 30)]);
    expect(jobs).toHaveLength(39);
    expect(jobs.at(-1)).toEqual({ fileId: 'a', pageNumber: 20 });
  });

  it('never takes one thumbnail twice, and prefers a page thumbnail over the file one', () => {
    const jobs = choosePageImages([
      file('a', 2, { thumbnail: 'same', pageThumbnails: [undefined, 'a2'] }),
      file('copy of a', 2, { thumbnail: 'same', pageThumbnails: ['p1', 'a2'] }),
    ]);
    expect(jobs).toEqual([
      { fileId: 'a', pageNumber: 1, thumbnail: 'same' },
      { fileId: 'copy of a', pageNumber: 1, thumbnail: 'p1' },
      { fileId: 'a', pageNumber: 2, thumbnail: 'a2' },
    ]);
  });
});

describe('the best score', () => {
  it.each([
    ['420', 420],
    [null, 0],
    ['not a number', 0],
    ['-5', 0],
    ['Infinity', 0],
  ])('stored as %s reads %i', (stored, best) => {
    expect(readBestScore({ getItem: () => stored })).toBe(best);
  });

  it('reads 0 when the storage refuses', () => {
    expect(
      readBestScore({
        getItem: () => {
          throw new Error('blocked');
        },
      }),
    ).toBe(0);
  });
});
