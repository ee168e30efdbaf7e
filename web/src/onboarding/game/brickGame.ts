// The hidden brick game's rules, free of the canvas: fixed steps, injected randomness.

export const FIELD = { width: 800, height: 560 } as const;
export const BRICKS = {
  rows: 3,
  columns: 13,
  width: 49,
  height: 68,
  gapX: 6,
  gapY: 8,
  top: 64,
  fold: 12,
} as const;
export const PADDLE = { width: 132, height: 16, top: 512, keySpeed: 620 } as const;
export const BALL = { radius: 7, startSpeed: 340, speedPerBrick: 4, maxSpeed: 560 } as const;
export const STEP_SECONDS = 1 / 240;
export const MAX_FRAME_SECONDS = 1 / 15;
export const SERVE_SPREAD = 0.35;
export const BOUNCE_SPREAD = 1.05;
export const MIN_VERTICAL_SHARE = 0.32;
export const SPLIT_ANGLE = 0.45;
export const MAX_BALLS = 6;
export const LIVES = 3;
export const DROP_CHANCE = 0.24;
export const CAPSULE = { width: 30, height: 20, fallSpeed: 145, goodScore: 25 } as const;
export const EFFECT_SECONDS = 12;

export type CapsuleKind = 'wide' | 'slow' | 'multi' | 'life' | 'narrow' | 'fast' | 'reverse';
export type Phase = 'intro' | 'ready' | 'playing' | 'won' | 'lost';

const KIND_LIMITS: ReadonlyArray<[number, CapsuleKind]> = [
  [0.2, 'wide'],
  [0.4, 'slow'],
  [0.56, 'multi'],
  [0.65, 'life'],
  [0.79, 'narrow'],
  [0.92, 'fast'],
];
const GOOD_KINDS: ReadonlySet<CapsuleKind> = new Set(['wide', 'slow', 'multi', 'life']);
const TIMED_KINDS: ReadonlySet<CapsuleKind> = new Set(['wide', 'slow', 'narrow', 'fast', 'reverse']);

export function capsuleKind(random: number): CapsuleKind {
  return KIND_LIMITS.find(([limit]) => random < limit)?.[1] ?? 'reverse';
}

export interface Brick {
  x: number;
  y: number;
  row: number;
  column: number;
  alive: boolean;
}

/** A ball's direction is a unit vector; its speed is the game's, changed by the running effects. */
export interface Ball {
  x: number;
  y: number;
  dx: number;
  dy: number;
}

export interface Capsule {
  x: number;
  y: number;
  kind: CapsuleKind;
}

export interface GameState {
  phase: Phase;
  bricks: Brick[];
  balls: Ball[];
  capsules: Capsule[];
  paddleX: number;
  speed: number;
  score: number;
  best: number;
  lives: number;
  effects: Partial<Record<CapsuleKind, number>>;
  /** Unspent time below one physics step, carried to the next frame. */
  carry: number;
}

export interface GameInput {
  /** -1 left, 0 still, 1 right: the arrow keys. */
  steer: number;
  /** Where the pointer wants the paddle's centre, in field units; null when it does not steer. */
  pointerX: number | null;
}

export function brickScore(row: number): number {
  return 10 * (BRICKS.rows - row);
}

export function layoutBricks(): Brick[] {
  const width = BRICKS.columns * BRICKS.width + (BRICKS.columns - 1) * BRICKS.gapX;
  const left = (FIELD.width - width) / 2;
  const bricks: Brick[] = [];
  for (let row = 0; row < BRICKS.rows; row += 1)
    for (let column = 0; column < BRICKS.columns; column += 1)
      bricks.push({
        x: left + column * (BRICKS.width + BRICKS.gapX),
        y: BRICKS.top + row * (BRICKS.height + BRICKS.gapY),
        row,
        column,
        alive: true,
      });
  return bricks;
}

export function paddleWidth(state: GameState): number {
  return PADDLE.width * (state.effects.wide ? 1.55 : 1) * (state.effects.narrow ? 0.62 : 1);
}

export function ballSpeed(state: GameState): number {
  return state.speed * (state.effects.slow ? 0.62 : 1) * (state.effects.fast ? 1.4 : 1);
}

function restingBall(state: GameState): Ball {
  return { x: state.paddleX, y: PADDLE.top - BALL.radius, dx: 0, dy: -1 };
}

export function newGame(best: number, phase: Phase = 'ready'): GameState {
  const state: GameState = {
    phase,
    bricks: layoutBricks(),
    balls: [],
    capsules: [],
    paddleX: FIELD.width / 2,
    speed: BALL.startSpeed,
    score: 0,
    best,
    lives: LIVES,
    effects: {},
    carry: 0,
  };
  state.balls = [restingBall(state)];
  return state;
}

/** Keeps a direction from running flat: its vertical part is at least the minimum share. */
export function steepen(dx: number, dy: number): { dx: number; dy: number } {
  const length = Math.hypot(dx, dy) || 1;
  let x = dx / length;
  let y = dy / length;
  if (Math.abs(y) < MIN_VERTICAL_SHARE) {
    y = Math.sign(y || -1) * MIN_VERTICAL_SHARE;
    x = Math.sign(x || 1) * Math.sqrt(1 - y * y);
  }
  return { dx: x, dy: y };
}

const upward = (angle: number) => steepen(Math.sin(angle), -Math.cos(angle));

/** Straight up, turned by up to the serve spread either way. */
export function serveDirection(random: number): { dx: number; dy: number } {
  return upward((random * 2 - 1) * SERVE_SPREAD);
}

/** Off the paddle: the further from its centre, the wider the angle, up to the bounce spread. */
export function paddleBounce(ballX: number, paddleX: number, width: number): { dx: number; dy: number } {
  const offset = Math.max(-1, Math.min(1, (ballX - paddleX) / (width / 2)));
  return upward(offset * BOUNCE_SPREAD);
}

/** Space, Enter or a click: serves when ready, starts again after the end. */
export function serveOrRestart(state: GameState, random: () => number): GameState {
  if (state.phase === 'ready') {
    const direction = serveDirection(random());
    return { ...state, phase: 'playing', balls: state.balls.map((ball) => ({ ...ball, ...direction })) };
  }
  if (state.phase === 'won' || state.phase === 'lost') return newGame(state.best);
  return state;
}

function rotate(ball: Ball, angle: number): Ball {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return { ...ball, ...steepen(ball.dx * cos - ball.dy * sin, ball.dx * sin + ball.dy * cos) };
}

function catchCapsule(state: GameState, kind: CapsuleKind): void {
  if (GOOD_KINDS.has(kind)) state.score += CAPSULE.goodScore;
  if (kind === 'life') state.lives += 1;
  else if (kind === 'multi') {
    const split = state.balls.flatMap((ball) => [rotate(ball, -SPLIT_ANGLE), rotate(ball, SPLIT_ANGLE)]);
    state.balls = split.slice(0, MAX_BALLS);
  }
  if (TIMED_KINDS.has(kind)) state.effects[kind] = EFFECT_SECONDS;
}

function hitBrick(state: GameState, brick: Brick, random: () => number): void {
  brick.alive = false;
  state.score += brickScore(brick.row);
  state.speed = Math.min(BALL.maxSpeed, state.speed + BALL.speedPerBrick);
  if (random() < DROP_CHANCE)
    state.capsules.push({
      x: brick.x + BRICKS.width / 2,
      y: brick.y + BRICKS.height / 2,
      kind: capsuleKind(random()),
    });
}

/** Moves one ball one step; false when it has left the field at the bottom. */
function moveBall(state: GameState, ball: Ball, distance: number, random: () => number): boolean {
  ball.x += ball.dx * distance;
  ball.y += ball.dy * distance;
  const r = BALL.radius;
  if (ball.x < r) {
    ball.x = r;
    Object.assign(ball, steepen(Math.abs(ball.dx), ball.dy));
  } else if (ball.x > FIELD.width - r) {
    ball.x = FIELD.width - r;
    Object.assign(ball, steepen(-Math.abs(ball.dx), ball.dy));
  }
  if (ball.y < r) {
    ball.y = r;
    Object.assign(ball, steepen(ball.dx, Math.abs(ball.dy)));
  }
  const width = paddleWidth(state);
  if (
    ball.dy > 0 &&
    ball.y + r >= PADDLE.top &&
    ball.y + r <= PADDLE.top + PADDLE.height &&
    Math.abs(ball.x - state.paddleX) <= width / 2 + r
  ) {
    ball.y = PADDLE.top - r;
    Object.assign(ball, paddleBounce(ball.x, state.paddleX, width));
  }
  for (const brick of state.bricks) {
    if (!brick.alive) continue;
    const nearestX = Math.max(brick.x, Math.min(ball.x, brick.x + BRICKS.width));
    const nearestY = Math.max(brick.y, Math.min(ball.y, brick.y + BRICKS.height));
    if (Math.hypot(ball.x - nearestX, ball.y - nearestY) > r) continue;
    // Bounce on the side the ball went in least.
    const overlapX = Math.min(ball.x + r - brick.x, brick.x + BRICKS.width - (ball.x - r));
    const overlapY = Math.min(ball.y + r - brick.y, brick.y + BRICKS.height - (ball.y - r));
    if (overlapX < overlapY)
      ball.dx = ball.x < brick.x + BRICKS.width / 2 ? -Math.abs(ball.dx) : Math.abs(ball.dx);
    else ball.dy = ball.y < brick.y + BRICKS.height / 2 ? -Math.abs(ball.dy) : Math.abs(ball.dy);
    Object.assign(ball, steepen(ball.dx, ball.dy));
    hitBrick(state, brick, random);
    break;
  }
  return ball.y - r <= FIELD.height;
}

function movePaddle(state: GameState, input: GameInput, seconds: number): void {
  const reversed = state.effects.reverse ? -1 : 1;
  let x = state.paddleX;
  if (input.pointerX !== null) x = reversed === 1 ? input.pointerX : FIELD.width - input.pointerX;
  x += input.steer * reversed * PADDLE.keySpeed * seconds;
  const half = paddleWidth(state) / 2;
  state.paddleX = Math.max(half, Math.min(FIELD.width - half, x));
}

function step(state: GameState, input: GameInput, random: () => number): void {
  movePaddle(state, input, STEP_SECONDS);
  if (state.phase === 'ready') {
    state.balls = [restingBall(state)];
    return;
  }
  if (state.phase !== 'playing') return;
  for (const kind of Object.keys(state.effects) as CapsuleKind[]) {
    const left = (state.effects[kind] ?? 0) - STEP_SECONDS;
    if (left > 0) state.effects[kind] = left;
    else delete state.effects[kind];
  }
  const distance = ballSpeed(state) * STEP_SECONDS;
  state.balls = state.balls.filter((ball) => moveBall(state, ball, distance, random));
  const half = paddleWidth(state) / 2;
  state.capsules = state.capsules.filter((capsule) => {
    capsule.y += CAPSULE.fallSpeed * STEP_SECONDS;
    const bottom = capsule.y + CAPSULE.height / 2;
    if (bottom >= PADDLE.top && bottom <= PADDLE.top + PADDLE.height + CAPSULE.height) {
      if (Math.abs(capsule.x - state.paddleX) <= half + CAPSULE.width / 2) {
        catchCapsule(state, capsule.kind);
        return false;
      }
    }
    return capsule.y - CAPSULE.height / 2 <= FIELD.height;
  });
  state.best = Math.max(state.best, state.score);
  if (state.bricks.every((brick) => !brick.alive)) {
    state.phase = 'won';
    state.capsules = [];
  } else if (state.balls.length === 0) {
    state.lives -= 1;
    state.capsules = [];
    state.effects = {};
    state.phase = state.lives > 0 ? 'ready' : 'lost';
    state.balls = [restingBall(state)];
  }
}

/** Runs the physics for one drawn frame: whole fixed steps, the remainder carried over. */
export function advance(
  state: GameState,
  frameSeconds: number,
  input: GameInput,
  random: () => number,
): GameState {
  const next: GameState = {
    ...state,
    bricks: state.bricks.map((brick) => ({ ...brick })),
    balls: state.balls.map((ball) => ({ ...ball })),
    capsules: state.capsules.map((capsule) => ({ ...capsule })),
    effects: { ...state.effects },
  };
  let time = next.carry + Math.min(Math.max(frameSeconds, 0), MAX_FRAME_SECONDS);
  while (time >= STEP_SECONDS) {
    step(next, input, random);
    time -= STEP_SECONDS;
  }
  next.carry = time;
  return next;
}
