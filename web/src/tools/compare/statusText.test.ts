// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { statusText } from './statusText';

describe('compare status line', () => {
  it.each([
    ['complete', 'Comparison ready'],
    ['error', 'Comparison failed'],
    ['idle', ''],
  ] as const)('%s reads "%s", without a duration in milliseconds', (status, text) => {
    expect(statusText(status)).toBe(text);
  });
});
