import { afterEach, describe, expect, it, vi } from 'vitest';

import { withoutViewTransition, withViewTransition } from './viewTransition';

type Offer = ((update: () => void) => unknown) | undefined;

function setUp(offer: Offer, reduced: boolean) {
  Object.defineProperty(document, 'startViewTransition', { value: offer, configurable: true });
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query === '(prefers-reduced-motion: reduce)' && reduced,
  }));
}

afterEach(() => {
  delete (document as { startViewTransition?: unknown }).startViewTransition;
  vi.unstubAllGlobals();
});

describe('panel changes and view transitions', () => {
  it('runs the change inside the transition when offered and motion is welcome', () => {
    let update: (() => void) | null = null;
    const offer = vi.fn((callback: () => void) => {
      update = callback;
    });
    setUp(offer, false);
    const change = vi.fn();
    withViewTransition(change);
    // The browser takes its picture of the old panel first; the change waits for it.
    expect(change).not.toHaveBeenCalled();
    update!();
    expect(change).toHaveBeenCalledTimes(1);
    expect(offer).toHaveBeenCalledTimes(1);
  });

  it('runs a change without a transition after the change of one still waiting for its picture', async () => {
    let update: (() => void) | null = null;
    let updated: () => void = () => undefined;
    const updateCallbackDone = new Promise<void>((resolve) => (updated = resolve));
    setUp((callback: () => void) => ((update = callback), { updateCallbackDone }), false);
    const order: string[] = [];
    withViewTransition(() => order.push('back to the tools'));
    withoutViewTransition(() => order.push('a tool chosen'));
    await Promise.resolve();
    expect(order).toEqual([]);
    update!();
    updated();
    await vi.waitFor(() => expect(order).toEqual(['back to the tools', 'a tool chosen']));
    // Once that change has run, the next one is made at once.
    withoutViewTransition(() => order.push('another tool'));
    expect(order.at(-1)).toBe('another tool');
  });

  it.each([
    ['motion is to be reduced', vi.fn(), true],
    ['no transition is offered', undefined, false],
  ])('changes at once when %s', (_name, offer, reduced) => {
    setUp(offer, reduced);
    const change = vi.fn();
    withViewTransition(change);
    expect(change).toHaveBeenCalledTimes(1);
    if (offer) expect(offer).not.toHaveBeenCalled();
  });
});
