// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createRunFeedback, type FeedbackClock } from './runFeedback';

interface Shown {
  status: string;
  progress: number | null;
}

function fakeClock() {
  let now = 0;
  const timers = new Map<number, { at: number; run: () => void }>();
  let next = 1;
  const clock: FeedbackClock = {
    now: () => now,
    setTimeout: (run, ms) => {
      timers.set(next, { at: now + ms, run });
      return next++;
    },
    clearTimeout: (handle) => timers.delete(handle as number),
  };
  const advance = (ms: number) => {
    const until = now + ms;
    for (;;) {
      const due = [...timers.entries()]
        .filter(([, timer]) => timer.at <= until)
        .sort((a, b) => a[1].at - b[1].at);
      if (due.length === 0) break;
      const [handle, timer] = due[0]!;
      timers.delete(handle);
      now = timer.at;
      timer.run();
    }
    now = until;
  };
  return { clock, advance, pendingTimers: () => timers.size };
}

function feedbackUnderTest() {
  const applied: Array<Partial<Shown>> = [];
  const { clock, advance, pendingTimers } = fakeClock();
  const feedback = createRunFeedback<Shown>((change) => applied.push(change), 200, clock);
  return { feedback, applied, advance, pendingTimers };
}

describe('createRunFeedback', () => {
  it('hands the first change over at once and merges later ones until the interval ends', () => {
    const { feedback, applied, advance } = feedbackUnderTest();
    feedback.push({ status: 'Processing files...' });
    expect(applied).toEqual([{ status: 'Processing files...' }]);
    advance(10);
    feedback.push({ progress: 1, status: 'Processing a.pdf (1/3)' });
    advance(10);
    feedback.push({ progress: 2, status: 'Processing b.pdf (2/3)' });
    expect(applied).toHaveLength(1);
    advance(180);
    expect(applied).toEqual([
      { status: 'Processing files...' },
      { progress: 2, status: 'Processing b.pdf (2/3)' },
    ]);
    // A change after a quiet interval lands at once again.
    advance(500);
    feedback.push({ progress: 3 });
    expect(applied.at(-1)).toEqual({ progress: 3 });
  });

  it('lands the last of 50 fast replies, with a handful of changes in between', () => {
    const { feedback, applied, advance, pendingTimers } = feedbackUnderTest();
    for (let index = 1; index <= 50; index += 1) {
      feedback.push({ progress: index, status: `Processing p${index}.pdf (${index}/50)` });
      advance(8);
    }
    feedback.push({ status: 'Successfully processed 50 files' });
    feedback.flush();
    expect(applied.length).toBeLessThanOrEqual(4);
    const shown = Object.assign({}, ...applied) as Shown;
    expect(shown).toEqual({ progress: 50, status: 'Successfully processed 50 files' });
    expect(pendingTimers()).toBe(0);
  });

  it('drops a waiting change when cancelled, so it cannot overwrite the state the run ended with', () => {
    const { feedback, applied, advance, pendingTimers } = feedbackUnderTest();
    feedback.push({ status: 'Processing a.pdf (1/2)' });
    feedback.push({ status: 'Processing b.pdf (2/2)' });
    feedback.cancel();
    advance(1_000);
    expect(applied).toEqual([{ status: 'Processing a.pdf (1/2)' }]);
    expect(pendingTimers()).toBe(0);
    feedback.flush();
    expect(applied).toHaveLength(1);
  });
});
