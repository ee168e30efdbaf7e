import { afterEach, describe, expect, it, vi } from 'vitest';

import { NearViewWatcher } from './nearView';

class FakeObserver {
  static last: FakeObserver | null = null;
  readonly observed = new Set<Element>();
  constructor(
    readonly report: (entries: Array<{ target: Element; isIntersecting: boolean }>) => void,
    readonly options: { root: Element | null; rootMargin: string },
  ) {
    FakeObserver.last = this;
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

const element = () => ({}) as Element;

afterEach(() => {
  vi.unstubAllGlobals();
  FakeObserver.last = null;
});

describe('near-view watcher', () => {
  it('observes tiles watched before its scroll area appeared, within 300 px of it', () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    const watcher = new NearViewWatcher();
    const [early, late] = [element(), element()];
    const heard: Array<[string, boolean]> = [];
    watcher.watch(early, (near) => heard.push(['early', near]));
    expect(FakeObserver.last).toBeNull();

    const root = element();
    watcher.attach(root);
    const observer = FakeObserver.last!;
    expect(observer.options).toEqual({ root, rootMargin: '300px' });
    const stopLate = watcher.watch(late, (near) => heard.push(['late', near]));
    expect([...observer.observed]).toEqual([early, late]);

    observer.report([
      { target: early, isIntersecting: true },
      { target: late, isIntersecting: false },
    ]);
    expect(heard).toEqual([
      ['early', true],
      ['late', false],
    ]);

    stopLate();
    expect([...observer.observed]).toEqual([early]);
  });

  it('keeps watching tiles that come back after a disconnect', () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    const watcher = new NearViewWatcher();
    watcher.attach(element());
    const observer = FakeObserver.last!;
    watcher.disconnect();
    const tile = element();
    const heard: boolean[] = [];
    watcher.watch(tile, (near) => heard.push(near));
    observer.report([{ target: tile, isIntersecting: true }]);
    expect(heard).toEqual([true]);
  });

  it('treats every tile as near where the browser has no observer', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    const watcher = new NearViewWatcher();
    const heard: string[] = [];
    watcher.watch(element(), () => heard.push('before'));
    expect(heard).toEqual([]);
    watcher.attach(element());
    watcher.watch(element(), () => heard.push('after'));
    expect(heard).toEqual(['before', 'after']);
  });
});
