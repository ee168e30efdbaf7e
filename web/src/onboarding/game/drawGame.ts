import {
  BALL,
  BRICKS,
  CAPSULE,
  FIELD,
  PADDLE,
  paddleWidth,
  type CapsuleKind,
  type GameState,
} from './brickGame';

export interface Intro {
  /** Milliseconds since the game opened; null once the intro is over or skipped. */
  elapsed: number | null;
  /** The brand mark's box in field units, where the paddle grows from. */
  from: { x: number; y: number; width: number; height: number };
}

export const INTRO_MS = 2_000;
const MARK_TO_PADDLE_MS = 1_500;
const BRICK_FADE_MS = 300;
const BRICK_SINK = 14;

export function brickAppearsAt(row: number, column: number): number {
  return 400 + 70 * column + 90 * row;
}

const CAPSULE_COLOURS: Record<CapsuleKind, string> = {
  wide: '#2f9e44',
  slow: '#1c7ed6',
  multi: '#ae3ec9',
  life: '#e03131',
  narrow: '#f08c00',
  fast: '#f76707',
  reverse: '#495057',
};

const lerp = (from: number, to: number, share: number) => from + (to - from) * share;
const ease = (share: number) => 1 - (1 - share) ** 3;

function pageShape(context: CanvasRenderingContext2D, x: number, y: number): void {
  const { width, height, fold } = BRICKS;
  context.beginPath();
  context.moveTo(x, y);
  context.lineTo(x + width - fold, y);
  context.lineTo(x + width, y + fold);
  context.lineTo(x + width, y + height);
  context.lineTo(x, y + height);
  context.closePath();
}

/** Draws one frame in field units; the caller has scaled the context to the field. */
export function drawGame(
  context: CanvasRenderingContext2D,
  state: GameState,
  images: ReadonlyArray<HTMLImageElement>,
  intro: Intro,
): void {
  context.clearRect(0, 0, FIELD.width, FIELD.height);
  context.fillStyle = '#10151f';
  context.fillRect(0, 0, FIELD.width, FIELD.height);

  state.bricks.forEach((brick, index) => {
    if (!brick.alive) return;
    let alpha = 1;
    let sink = 0;
    if (intro.elapsed !== null) {
      const share = Math.min(
        1,
        Math.max(0, (intro.elapsed - brickAppearsAt(brick.row, brick.column)) / BRICK_FADE_MS),
      );
      alpha = share;
      sink = (1 - ease(share)) * -BRICK_SINK;
    }
    if (alpha <= 0) return;
    context.save();
    context.globalAlpha = alpha;
    pageShape(context, brick.x, brick.y + sink);
    context.fillStyle = '#f8f9fa';
    context.fill();
    const image = images.length > 0 ? images[index % images.length] : undefined;
    if (image?.complete && image.naturalWidth > 0) {
      context.save();
      context.clip();
      context.drawImage(image, brick.x, brick.y + sink, BRICKS.width, BRICKS.height);
      context.restore();
    }
    context.strokeStyle = ['#ff8787', '#ffd43b', '#69db7c'][brick.row] ?? '#adb5bd';
    context.lineWidth = 2;
    pageShape(context, brick.x, brick.y + sink);
    context.stroke();
    context.restore();
  });

  const width = paddleWidth(state);
  let paddle: { x: number; y: number; width: number; height: number } = {
    x: state.paddleX - width / 2,
    y: PADDLE.top,
    width,
    height: PADDLE.height,
  };
  if (intro.elapsed !== null) {
    const share = ease(Math.min(1, intro.elapsed / MARK_TO_PADDLE_MS));
    paddle = {
      x: lerp(intro.from.x, paddle.x, share),
      y: lerp(intro.from.y, paddle.y, share),
      width: lerp(intro.from.width, paddle.width, share),
      height: lerp(intro.from.height, paddle.height, share),
    };
  }
  context.fillStyle = state.effects.reverse ? '#868e96' : '#4dabf7';
  context.beginPath();
  context.roundRect(paddle.x, paddle.y, paddle.width, paddle.height, Math.min(8, paddle.height / 2));
  context.fill();

  if (intro.elapsed === null) {
    context.fillStyle = '#ffffff';
    for (const ball of state.balls) {
      context.beginPath();
      context.arc(ball.x, ball.y, BALL.radius, 0, Math.PI * 2);
      context.fill();
    }
  }
  for (const capsule of state.capsules) {
    context.fillStyle = CAPSULE_COLOURS[capsule.kind];
    context.beginPath();
    context.roundRect(
      capsule.x - CAPSULE.width / 2,
      capsule.y - CAPSULE.height / 2,
      CAPSULE.width,
      CAPSULE.height,
      CAPSULE.height / 2,
    );
    context.fill();
  }
}
