// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formatTimeLabel, sizeAndTimeLine } from './timeLabel';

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
