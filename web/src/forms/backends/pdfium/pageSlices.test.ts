// @vitest-environment node
import { afterEach, expect, it, vi } from 'vitest';

import { pageSlices } from './formSession';

afterEach(() => {
  vi.restoreAllMocks();
});

it("gives the page's thread back once a slice has run its length, and only then", async () => {
  let now = 0;
  vi.spyOn(performance, 'now').mockImplementation(() => now);
  const pause = pageSlices(20);
  const ran: string[] = [];
  // A task waiting for the thread (a frame, a key press) runs only where the read pauses.
  setTimeout(() => ran.push('waiting task'), 0);
  now = 19;
  await pause();
  ran.push('page within the slice');
  now = 20;
  await pause();
  ran.push('page after the slice');
  expect(ran).toEqual(['page within the slice', 'waiting task', 'page after the slice']);
  // The next slice is timed from the pause.
  setTimeout(() => ran.push('second waiting task'), 0);
  now = 39;
  await pause();
  ran.push('page within the second slice');
  expect(ran.at(-1)).toBe('page within the second slice');
  await new Promise((resolve) => setTimeout(resolve, 0));
});
