// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { PREVIEW_POLICY, withoutNetwork } from './previewPolicy';

const META = `<meta http-equiv="Content-Security-Policy" content="${PREVIEW_POLICY}">`;

describe('the HTML preview policy', () => {
  it.each([
    [
      '<p><img src="https://tracker.example/pixel.png"></p>',
      `${META}<p><img src="https://tracker.example/pixel.png"></p>`,
    ],
    ['<!DOCTYPE html><html><head></head></html>', `<!DOCTYPE html>${META}<html><head></head></html>`],
    ['  <!doctype html>\n<p>x</p>', `  <!doctype html>${META}\n<p>x</p>`],
  ])('puts the policy first in %s', (html, shown) => {
    expect(withoutNetwork(html)).toBe(shown);
  });
});
