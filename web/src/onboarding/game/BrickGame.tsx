import './game.css';

import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';

import { registerShortcut } from '../../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { advance, FIELD, newGame, serveOrRestart, type CapsuleKind, type GameState } from './brickGame';
import { readBestScore, writeBestScore } from './bestScore';
import { drawGame, INTRO_MS, type Intro } from './drawGame';

interface Props {
  /** The brand mark's box in the window, where the game grows from. */
  origin: DOMRect | null;
  images: readonly string[];
  onClose: () => void;
}

const MAX_PIXEL_RATIO = 2;

function fieldBox() {
  const scale = Math.min(window.innerWidth / FIELD.width, window.innerHeight / FIELD.height);
  return {
    scale,
    left: (window.innerWidth - FIELD.width * scale) / 2,
    top: (window.innerHeight - FIELD.height * scale) / 2,
  };
}

function useLoadedImages(sources: readonly string[]): HTMLImageElement[] {
  const cache = useRef(new Map<string, HTMLImageElement>());
  return sources.map((source) => {
    let image = cache.current.get(source);
    if (!image) {
      image = new Image();
      image.src = source;
      cache.current.set(source, image);
    }
    return image;
  });
}

const reducedMotion = () => window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;

/** The full-window brick game over the application. */
export default function BrickGame({ origin, images, onClose }: Props) {
  const { t } = useTranslation();
  const canvas = useRef<HTMLCanvasElement>(null);
  const [state, setState] = useState<GameState>(() =>
    newGame(readBestScore(), reducedMotion() ? 'ready' : 'intro'),
  );
  const current = useRef(state);
  const loaded = useLoadedImages(images);
  const imagesRef = useRef(loaded);
  imagesRef.current = loaded;
  const input = useRef({ left: false, right: false, pointerX: null as number | null });
  const captured = useRef(false);
  const close = useRef(onClose);
  close.current = onClose;

  const setGame = (next: GameState) => {
    current.current = next;
    setState(next);
  };

  // The best score is kept as soon as it is beaten.
  useEffect(() => {
    if (state.best > readBestScore()) writeBestScore(state.best);
  }, [state.best]);

  useEffect(() => {
    const element = canvas.current;
    const context = element?.getContext('2d');
    if (!element || !context) return;
    const opened = performance.now();
    const box = fieldBox();
    const from = origin
      ? {
          x: (origin.left - box.left) / box.scale,
          y: (origin.top - box.top) / box.scale,
          width: origin.width / box.scale,
          height: origin.height / box.scale,
        }
      : { x: FIELD.width / 2, y: FIELD.height, width: 0, height: 0 };
    let last = opened;
    let frame = 0;
    let drawnHud = '';
    const tick = (now: number) => {
      frame = requestAnimationFrame(tick);
      const seconds = (now - last) / 1000;
      last = now;
      // Hidden pages get no frames anyway; the time away does not count when they return.
      if (document.hidden) return;
      let game = current.current;
      const intro: Intro = { elapsed: null, from };
      if (game.phase === 'intro') {
        const elapsed = now - opened;
        if (elapsed < INTRO_MS) intro.elapsed = elapsed;
        else game = { ...game, phase: 'ready' };
      }
      const steer = (input.current.right ? 1 : 0) - (input.current.left ? 1 : 0);
      game = advance(game, seconds, { steer, pointerX: input.current.pointerX }, Math.random);
      current.current = game;

      const ratio = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
      const { scale, left, top } = fieldBox();
      const width = Math.round(FIELD.width * scale * ratio);
      const height = Math.round(FIELD.height * scale * ratio);
      if (element.width !== width || element.height !== height) {
        element.width = width;
        element.height = height;
        element.style.width = `${FIELD.width * scale}px`;
        element.style.height = `${FIELD.height * scale}px`;
        element.style.left = `${left}px`;
        element.style.top = `${top}px`;
      }
      context.setTransform(scale * ratio, 0, 0, scale * ratio, 0, 0);
      drawGame(context, game, imagesRef.current, intro);

      // The text around the field follows at most once per change.
      const hud = JSON.stringify([game.phase, game.score, game.best, game.lives, effectSeconds(game)]);
      if (hud !== drawnHud) {
        drawnHud = hud;
        setState(game);
      }
    };
    frame = requestAnimationFrame(tick);
    const onVisibility = () => {
      last = performance.now();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [origin]);

  useEffect(() => {
    const element = canvas.current;
    const release = () => {
      captured.current = false;
      if (document.pointerLockElement) document.exitPointerLock();
    };
    const onKey = (event: KeyboardEvent, down: boolean) => {
      if (event.key === 'ArrowLeft') input.current.left = down;
      else if (event.key === 'ArrowRight') input.current.right = down;
      else if (down && (event.key === ' ' || event.key === 'Enter')) {
        if (!event.repeat) setGame(serveOrRestart(current.current, Math.random));
      } else if (down && event.key === 'Escape') {
        if (captured.current || document.pointerLockElement) release();
        else close.current();
      } else return;
      event.preventDefault();
      event.stopPropagation();
    };
    // The game holds the keyboard while it is shown, fields and dialogs under it included.
    const removeKeys = registerShortcut({
      id: 'game',
      scope: 'before-focus',
      priority: SHORTCUT_PRIORITY.game,
      whileTyping: true,
      inDialog: true,
      keyTest: (event) => ['ArrowLeft', 'ArrowRight', ' ', 'Enter', 'Escape'].includes(event.key),
      perform: (event) => onKey(event, true),
    });
    const keyUp = (event: KeyboardEvent) => onKey(event, false);
    const onMove = (event: PointerEvent | MouseEvent) => {
      const { scale, left } = fieldBox();
      if (document.pointerLockElement === element) {
        const base = input.current.pointerX ?? current.current.paddleX;
        input.current.pointerX = Math.max(0, Math.min(FIELD.width, base + event.movementX / scale));
      } else if (captured.current) {
        input.current.pointerX = (event.clientX - left) / scale;
      }
    };
    // A lock the browser ends itself (its own Escape) counts as the first Escape. The browser
    // grants a lock some time after the click asked for it: one that arrives after the player
    // has let go again is given straight back, or the pointer would stay held.
    const onLockChange = () => {
      if (!document.pointerLockElement) captured.current = false;
      else if (!captured.current) document.exitPointerLock();
    };
    window.addEventListener('keyup', keyUp, true);
    window.addEventListener('mousemove', onMove);
    document.addEventListener('pointerlockchange', onLockChange);
    return () => {
      removeKeys();
      window.removeEventListener('keyup', keyUp, true);
      window.removeEventListener('mousemove', onMove);
      document.removeEventListener('pointerlockchange', onLockChange);
      if (document.pointerLockElement) document.exitPointerLock();
    };
  }, []);

  const onClick = (event: React.MouseEvent<HTMLDivElement>) => {
    if (!captured.current) {
      captured.current = true;
      const { scale, left } = fieldBox();
      input.current.pointerX = (event.clientX - left) / scale;
      try {
        void Promise.resolve(canvas.current?.requestPointerLock?.()).catch(() => undefined);
      } catch {
        // Without pointer lock the paddle follows the pointer's position.
      }
    }
    setGame(serveOrRestart(current.current, Math.random));
  };

  const message = messageFor(state, t);
  return createPortal(
    <div
      className="vq-game"
      data-testid="brick-game"
      data-phase={state.phase}
      data-images={images.length}
      onClick={onClick}
    >
      <canvas ref={canvas} className="vq-game-field" />
      <div className="vq-game-hud" aria-live="polite">
        <span>{t('game.score', 'Score {{score}}', { score: state.score })}</span>
        <span>{t('game.best', 'Best {{best}}', { best: state.best })}</span>
        <span>{t('game.balls', 'Balls {{balls}}', { balls: state.lives })}</span>
        {effectSeconds(state).map(([kind, seconds]) => (
          <span key={kind}>
            {effectName(kind, t)} {seconds}s
          </span>
        ))}
      </div>
      {message && (
        <div className="vq-game-message">
          <strong>{message[0]}</strong>
          <span>{message[1]}</span>
        </div>
      )}
    </div>,
    document.body,
  );
}

type T = ReturnType<typeof useTranslation>['t'];

function effectSeconds(state: GameState): Array<[CapsuleKind, number]> {
  return (Object.entries(state.effects) as Array<[CapsuleKind, number]>).map(([kind, left]) => [
    kind,
    Math.ceil(left),
  ]);
}

function effectName(kind: CapsuleKind, t: T): string {
  const names: Record<CapsuleKind, string> = {
    wide: t('game.effect.wide', 'Wide'),
    slow: t('game.effect.slow', 'Slow'),
    multi: t('game.effect.multi', 'Multi-ball'),
    life: t('game.effect.life', 'Extra life'),
    narrow: t('game.effect.narrow', 'Narrow'),
    fast: t('game.effect.fast', 'Fast'),
    reverse: t('game.effect.reverse', 'Reversed'),
  };
  return names[kind];
}

function messageFor(state: GameState, t: T): [string, string] | null {
  switch (state.phase) {
    case 'ready':
      return [t('game.ready', 'Ready'), t('game.serve', 'Click or press Space to serve')];
    case 'won':
      return [t('game.won', 'All clear'), t('game.playAgain', 'Click or press Space to play again')];
    case 'lost':
      return [t('game.lost', 'Out of balls'), t('game.tryAgain', 'Click or press Space to try again')];
    default:
      return null;
  }
}
