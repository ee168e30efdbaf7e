import { afterEach, describe, expect, it, vi } from 'vitest';

import { NearViewWatcher } from './nearView';

class FakeObserver {
  static all: FakeObserver[] = [];
  readonly observed = new Set<Element>();
  constructor(
    readonly report: (entries: Array<Partial<IntersectionObserverEntry>>) => void,
    readonly options: { root: Element | null; rootMargin: string },
  ) {
    FakeObserver.all.push(this);
  }
  observe(element: Element) {
    this.observed.add(element);
  }
  unobserve(element: Element) {
    this.observed.delete(element);
  }
  disconnect() {
    this.observed.clear();
  }
}

/** An element whose box is at `top` (height 100, width 100); null: not laid out. */
const element = (top: number | null = null) =>
  ({
    getBoundingClientRect: () => (top === null ? new DOMRect(0, 0, 0, 0) : new DOMRect(0, top, 100, 100)),
  }) as Element;

const observers = () => {
  const near = FakeObserver.all.find((observer) => observer.options.rootMargin === '300px')!;
  const view = FakeObserver.all.find((observer) => observer.options.rootMargin === '0px')!;
  return { near, view };
};

/** A watcher over a scroll area (by default one not laid out), with its two observers. */
function attachedWatcher(root: Element = element()) {
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  const watcher = new NearViewWatcher();
  watcher.attach(root);
  return { watcher, ...observers() };
}

afterEach(() => {
  vi.unstubAllGlobals();
  FakeObserver.all = [];
});

describe('near-view watcher', () => {
  it('observes tiles watched before its scroll area appeared, within 300 px of it and in it', async () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    const watcher = new NearViewWatcher();
    const [early, late] = [element(), element()];
    const heard: Array<[string, boolean, boolean]> = [];
    watcher.watch(early, (near, inView) => heard.push(['early', near, inView]));
    expect(FakeObserver.all).toEqual([]);

    const root = element();
    watcher.attach(root);
    const { near, view } = observers();
    expect([near.options.root, view.options.root]).toEqual([root, root]);
    const stopLate = watcher.watch(late, (isNear, inView) => heard.push(['late', isNear, inView]));
    expect([...near.observed]).toEqual([early, late]);
    expect([...view.observed]).toEqual([early, late]);
    // The area has no size yet: nothing is measured, the observers answer.
    await Promise.resolve();
    expect(heard).toEqual([]);

    near.report([
      { target: early, isIntersecting: true },
      { target: late, isIntersecting: false },
    ]);
    view.report([{ target: early, isIntersecting: true }]);
    // The view's observer answering first still makes the tile near.
    view.report([{ target: late, isIntersecting: true }]);
    expect(heard).toEqual([
      ['early', true, false],
      ['late', false, false],
      ['early', true, true],
      ['late', true, true],
    ]);

    stopLate();
    expect([...near.observed]).toEqual([early]);
    expect([...view.observed]).toEqual([early]);
  });

  it('answers the first time by measuring, before the observers do', async () => {
    // The view spans 0 to 500.
    const { watcher } = attachedWatcher({
      getBoundingClientRect: () => new DOMRect(0, 0, 1000, 500),
    } as Element);
    const heard: Array<[number | null, boolean, boolean, boolean]> = [];
    for (const top of [0, 450, 700, 790, 801, 5000, null]) {
      watcher.watch(element(top), (near, inView, measured) => heard.push([top, near, inView, measured]));
    }
    expect(heard).toEqual([]);
    await Promise.resolve();
    // Tiles beyond 300 px and tiles not laid out hear nothing until the observers answer.
    expect(heard).toEqual([
      [0, true, true, true],
      [450, true, true, true],
      [700, true, false, true],
      [790, true, false, true],
    ]);
  });

  it('tells from the margin observer alone whether a near tile is in the view', () => {
    const { watcher, near } = attachedWatcher();
    const heard: Array<[number, boolean, boolean]> = [];
    const tiles = [0, 700, 2000].map((top) => {
      const tile = element(top);
      watcher.watch(tile, (isNear, inView) => heard.push([top, isNear, inView]));
      return tile;
    });
    // The view spans 0 to 500; the margin's root box is that grown by 300 px.
    const rootBounds = new DOMRect(-300, -300, 1600, 1100);
    const entry = (tile: Element, isIntersecting: boolean) => ({
      target: tile,
      isIntersecting,
      rootBounds,
      boundingClientRect: tile.getBoundingClientRect(),
    });
    near.report([entry(tiles[0]!, true), entry(tiles[1]!, true), entry(tiles[2]!, false)]);
    // Scrolled away: out of the margin is out of the view as well.
    near.report([entry(tiles[0]!, false)]);
    expect(heard).toEqual([
      [0, true, true],
      [700, true, false],
      [2000, false, false],
      [0, false, false],
    ]);
  });

  it('keeps watching tiles that come back after a disconnect', () => {
    const { watcher, near } = attachedWatcher();
    watcher.disconnect();
    const tile = element();
    const heard: boolean[] = [];
    watcher.watch(tile, (isNear) => heard.push(isNear));
    near.report([{ target: tile, isIntersecting: true }]);
    expect(heard).toEqual([true]);
  });

  it('treats every tile as near and in view where the browser has no observer', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    const watcher = new NearViewWatcher();
    const heard: string[] = [];
    watcher.watch(element(), (near, inView) => heard.push(`before ${near} ${inView}`));
    expect(heard).toEqual([]);
    watcher.attach(element());
    watcher.watch(element(), (near, inView) => heard.push(`after ${near} ${inView}`));
    expect(heard).toEqual(['before true true', 'after true true']);
  });
});
