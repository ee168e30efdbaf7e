import { describe, expect, it } from 'vitest';

import { isMarquee, marqueeHits, marqueeRect, startsMarquee, type MarqueeTarget } from './marquee';

const box = (left: number, top: number, right: number, bottom: number) => ({ left, top, right, bottom });
const TARGETS: MarqueeTarget[] = [
  { kind: 'run', id: 'a', rect: box(10, 10, 60, 24) },
  { kind: 'run', id: 'b', rect: box(10, 40, 60, 54) },
  { kind: 'image', id: 'i', rect: box(100, 10, 160, 70) },
  { kind: 'shape', id: 's', rect: box(10, 100, 30, 120) },
];

describe('marquee', () => {
  it.each([
    { name: 'a drag over two runs takes both', from: [0, 0], to: [20, 45], runs: ['a', 'b'], images: [] },
    {
      name: 'a drag from right to left works the same',
      from: [20, 45],
      to: [0, 0],
      runs: ['a', 'b'],
      images: [],
    },
    { name: 'touching an edge is enough', from: [60, 0], to: [100, 12], runs: ['a'], images: ['i'] },
    { name: 'empty space takes nothing', from: [70, 80], to: [90, 95], runs: [], images: [] },
  ])('$name', ({ from, to, runs, images }) => {
    const hits = marqueeHits(marqueeRect(from[0]!, from[1]!, to[0]!, to[1]!), TARGETS);
    expect(hits.runIds).toEqual(runs);
    expect(hits.imageIds).toEqual(images);
  });

  it('needs 3 px both ways to be a marquee', () => {
    expect(isMarquee(marqueeRect(0, 0, 3, 3))).toBe(true);
    expect(isMarquee(marqueeRect(0, 0, 40, 2))).toBe(false);
  });

  it('starts on empty space or the bitmap, and anywhere with Ctrl and Shift', () => {
    const stage = document.createElement('div');
    stage.className = 'vq-editor-stage';
    const run = document.createElement('div');
    run.className = 'vq-text-run';
    const none = { mod: false, shift: false };
    expect(startsMarquee(stage, none)).toBe(true);
    expect(startsMarquee(document.createElement('canvas'), none)).toBe(true);
    expect(startsMarquee(run, none)).toBe(false);
    expect(startsMarquee(document.createElement('button'), { mod: false, shift: true })).toBe(false);
    expect(startsMarquee(run, { mod: true, shift: true })).toBe(true);
  });
});
