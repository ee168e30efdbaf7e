// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { formatTimeLabel, prepareTimeLabels, sizeAndTimeLine } from './timeLabel';

const now = new Date(2026, 4, 15, 16, 30).getTime();

describe('time labels', () => {
  it.each([
    [new Date(2026, 4, 15, 0, 5), '12:05 am'],
    [new Date(2026, 4, 15, 12, 0), '12:00 pm'],
    [new Date(2026, 4, 15, 15, 7), '3:07 pm'],
    [new Date(2026, 4, 14, 23, 59), 'Yesterday'],
    [new Date(2026, 4, 10, 9, 0), 'Sunday'],
    [new Date(2026, 4, 8, 9, 0), 'May 8'],
  ])('%s reads %s', (date, label) => {
    expect(formatTimeLabel(date.getTime(), now, 'en-US')).toBe(label);
  });

  it.each([
    ['de-DE', '15:07'],
    ['ar-EG', '٣:٠٧ م'],
  ])('today reads in the clock of %s: %s', (locale, label) => {
    expect(formatTimeLabel(new Date(2026, 4, 15, 15, 7).getTime(), now, locale)).toBe(label);
  });

  it('keeps a size and a time whole in right-to-left text', () => {
    expect(sizeAndTimeLine('1.2 KB', '7:44 am')).toBe('\u20681.2 KB\u2069 · \u20687:44 am\u2069');
  });
});

/** A worker that answers when the test says so. */
function fakeWorker() {
  const seen = { locale: null as string | null, terminated: false };
  const worker = {
    onmessage: null as (() => void) | null,
    onerror: null as (() => void) | null,
    postMessage: (locale: string) => {
      seen.locale = locale;
    },
    terminate: () => {
      seen.terminated = true;
    },
  };
  return { seen, worker, start: () => worker as unknown as Worker };
}

describe('time label formats', () => {
  it('are made after a worker loaded the language, one per idle moment, and not again when drawn', () => {
    const idle: Array<() => void> = [];
    vi.stubGlobal('requestIdleCallback', (callback: () => void) => idle.push(callback));
    vi.stubGlobal('cancelIdleCallback', () => undefined);
    const Native = Intl.DateTimeFormat;
    let made = 0;
    class Counted extends Native {
      constructor(...args: ConstructorParameters<typeof Native>) {
        super(...args);
        made += 1;
      }
    }
    vi.stubGlobal('Intl', { ...Intl, DateTimeFormat: Counted });
    const { seen, worker, start } = fakeWorker();
    try {
      prepareTimeLabels('fr-FR', start);
      expect(seen.locale).toBe('fr-FR');
      expect(idle).toHaveLength(0);
      worker.onmessage!();
      expect(seen.terminated).toBe(true);
      for (let step = 1; idle.length > 0; step += 1) {
        idle.shift()!();
        expect(made).toBe(step);
      }
      made = 0;
      const labels = [15, 12, 1].map((day) =>
        formatTimeLabel(new Date(2026, 4, day, 15, 7).getTime(), now, 'fr-FR'),
      );
      expect(made).toBe(0);
      expect(labels).toEqual(['15:07', 'mardi', '1 mai']);
      // Made once: a second start has nothing to do.
      const again = fakeWorker();
      prepareTimeLabels('fr-FR', again.start);
      expect(again.seen.locale).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it.each([
    [
      'a worker that cannot start',
      () => {
        throw new Error('no workers here');
      },
    ],
    [
      'a worker that fails',
      () => {
        const { worker } = fakeWorker();
        queueMicrotask(() => worker.onerror!());
        return worker as unknown as Worker;
      },
    ],
  ])('are made on the page with %s', async (_, start) => {
    const idle: Array<() => void> = [];
    vi.stubGlobal('requestIdleCallback', (callback: () => void) => idle.push(callback));
    vi.stubGlobal('cancelIdleCallback', () => undefined);
    try {
      prepareTimeLabels('nl-NL', start);
      await Promise.resolve();
      expect(idle).toHaveLength(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('stop being made when the language changes first', () => {
    const idle: Array<() => void> = [];
    const cancelled = vi.fn();
    vi.stubGlobal('requestIdleCallback', (callback: () => void) => idle.push(callback));
    vi.stubGlobal('cancelIdleCallback', cancelled);
    const { seen, worker, start } = fakeWorker();
    try {
      const stop = prepareTimeLabels('it-IT', start);
      worker.onmessage!();
      stop();
      expect(seen.terminated).toBe(true);
      expect(cancelled).toHaveBeenCalledWith(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
