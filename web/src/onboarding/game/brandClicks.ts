export const CLICKS_TO_OPEN = 12;
export const CLICK_WINDOW_MS = 4_000;

/**
 * Counts clicks over a sliding window; `click` answers true on the one that opens the game,
 * after which counting starts again.
 */
export function createClickCounter(needed = CLICKS_TO_OPEN, windowMs = CLICK_WINDOW_MS) {
  let times: number[] = [];
  return {
    click(at: number): boolean {
      times = [...times.filter((time) => at - time < windowMs), at];
      if (times.length < needed) return false;
      times = [];
      return true;
    },
  };
}
