// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { showsFrame } from './AppRoutes';

describe('showsFrame', () => {
  // The entry waits for the frame's code only where the routes show the frame: a phone
  // page must neither load it nor wait for it.
  it.each([
    ['/', true],
    ['/settings/general', true],
    ['/mobile-scanner-help', true],
    ['/mobile-scanner/extra', true],
    ['/mobile-scanner', false],
    ['/mobile-sign/', false],
    ['/Mobile-Sign', false],
  ])('%s shows the frame: %s', (pathname, frame) => {
    expect(showsFrame(pathname)).toBe(frame);
  });
});
