import { describe, expect, it } from 'vitest';

import { reviewSettled } from './tourReadiness';

/** The review as it grows through a run: previews first, then the picture, then Download. */
function review(html: string, pictureLoaded = true): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = html;
  for (const image of element.querySelectorAll('img'))
    Object.defineProperty(image, 'complete', { value: pictureLoaded });
  return element;
}

const undo = '<button data-testid="review-undo">Undo</button>';
const preview = '<div data-testid="results-preview"><img src="blob:x" alt="Sample.pdf" /></div>';
const download = '<button data-testid="review-download">Download</button>';

describe('reviewSettled', () => {
  it.each([
    ['previews still generating', `<p>Generating previews...</p>${undo}`, true, false],
    ['the picture in, no Download yet', `${preview}${undo}`, true, false],
    ['Download in, the picture still loading', `${preview}${undo}${download}`, false, false],
    ['Download in and the picture loaded', `${preview}${undo}${download}`, true, true],
    ['a run with no picture to show', `<p>No files to preview</p>${undo}${download}`, true, true],
    ['the run failed', '<div data-testid="review-error">Crop failed</div>', true, true],
  ])('%s', (_, html, pictureLoaded, settled) => {
    expect(reviewSettled(review(html, pictureLoaded))).toBe(settled);
  });
});
