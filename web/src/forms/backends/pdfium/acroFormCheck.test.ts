// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

const turnsGiven = vi.hoisted(() => vi.fn(() => Promise.resolve()));
vi.mock('../../../lib/inSteps', async (original) => ({
  ...(await original<typeof import('../../../lib/inSteps')>()),
  nextTask: turnsGiven,
}));

import { mentionsAcroFormInSteps, SEARCH_PIECE_BYTES as STEP_BYTES } from './acroFormCheck';

/** Bytes of a large file of spaces with `text` written at `at` (negative: from the end). */
function bytesWith(text: string, at: number): Uint8Array {
  const bytes = new Uint8Array(2 * STEP_BYTES + 100).fill(0x20);
  const written = new TextEncoder().encode(text);
  bytes.set(written, at < 0 ? bytes.length + at : at);
  return bytes;
}

describe('the form check over a large file, a piece at a time', () => {
  it.each([
    { case: 'a name across the first boundary', text: '/AcroForm 5 0 R', at: STEP_BYTES - 4, found: true },
    { case: 'a longer name ending where a piece ends', text: '/AcroFormX', at: STEP_BYTES, found: false },
    {
      case: 'a longer name across the second boundary',
      text: '/AcroFormX',
      at: 2 * STEP_BYTES - 5,
      found: false,
    },
    { case: 'the name at the very end of the data', text: '/AcroForm', at: -9, found: true },
  ])('$case → $found', async ({ text, at, found }) => {
    expect(await mentionsAcroFormInSteps(bytesWith(text, at))).toBe(found);
  });

  it.each([
    { case: 'each piece takes 4 ms', step: 4, turns: 1 },
    { case: 'the pieces take no time', step: 0, turns: 0 },
  ])('lets the window answer once its budget is spent: $case → $turns', async ({ step, turns }) => {
    let clock = 0;
    const now = () => (clock += step);
    turnsGiven.mockClear();
    expect(await mentionsAcroFormInSteps(bytesWith('/AcroForm', -9), now)).toBe(true);
    expect(turnsGiven).toHaveBeenCalledTimes(turns);
  });
});
