// The form layers in the real shell: the file's own push button and signature pictures
// are drawn over their widgets (read and encoded by WebKitGTK itself), an unsigned field
// without a picture shows the "Signature" box, the page picture leaves the fields to
// those layers, a button the file hides is shown nowhere, and a value typed on the page sticks.
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { handOver, launchWithStandin } from './toolSupport.js';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const FIXTURE = path.join(HERE, '..', '..', 'fixtures', 'forms', 'layers.pdf');

/** The decoded picture's size and its centre colour, or null until it has loaded. */
const PICTURE = `
  const image = document.querySelector(arguments[0]);
  if (!(image instanceof HTMLImageElement) || !image.complete || image.naturalWidth === 0) return null;
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const [r, g, b, a] = context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
  const box = image.getBoundingClientRect();
  return { centre: [r, g, b, a], shown: [Math.round(box.width), Math.round(box.height)] };`;

/** The page picture's colour under the centre of the given element. */
const CANVAS_UNDER = `
  const element = document.querySelector(arguments[0]);
  const canvas = element && element.closest('.vq-page').querySelector('canvas.vq-page-canvas');
  if (!canvas) return null;
  const area = canvas.getBoundingClientRect();
  const box = element.getBoundingClientRect();
  const x = Math.round(((box.left + box.width / 2 - area.left) * canvas.width) / area.width);
  const y = Math.round(((box.top + box.height / 2 - area.top) * canvas.height) / area.height);
  return [...canvas.getContext('2d').getImageData(x, y, 1, 1).data].join(',');`;

scenario('a form shows its button and signature pictures over the page', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'layers.pdf');
  copyFileSync(FIXTURE, input);
  const { app } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, input);

  const button = await waitFor('the Greet button picture', () =>
    app.inPage(PICTURE, 'img[data-button-appearance="greet"]'),
  );
  // The button's blue fill, not the page's white.
  assert.ok(button.centre[2] > button.centre[0] + 100, `button centre ${button.centre}`);
  const signature = await waitFor('the drawn signature picture', () =>
    app.inPage(PICTURE, 'img[data-signature-field="approved"]'),
  );
  assert.deepEqual(signature.centre, [255, 0, 0, 255]);
  // 160 × 40 points, as wide as four times its height whatever the zoom.
  assert.ok(Math.abs(signature.shown[0] / signature.shown[1] - 4) < 0.2, `shown ${signature.shown}`);
  const witness = await waitFor('the unsigned field box', () =>
    app.inPage(`
      const box = document.querySelector('[data-signature-field="witness"]');
      return box && box.tagName === 'DIV' ? box.textContent : null;`),
  );
  assert.match(witness, /Signature/);
  // Only the layers draw the fields: the page picture under them is plain white.
  for (const selector of ['img[data-button-appearance="greet"]', 'img[data-signature-field="approved"]'])
    await waitFor(
      `white page under ${selector}`,
      async () => (await app.inPage(CANVAS_UNDER, selector)) === '255,255,255,255',
    );

  // The button the file hides has neither a picture nor a control.
  const hidden = await app.inPage(`
    return document.querySelectorAll('[data-button-appearance="hiddenFrame"], [data-field-name="hiddenFrame"]').length;`);
  assert.equal(hidden, 0, 'the hidden button is shown');

  // The controls still take input over the pictures.
  const [name] = await app.driver.findElements(By.css('.vq-form-layer input[data-field-name="name"]'));
  await name.sendKeys('Ada');
  await waitFor('the typed value', async () => (await name.getAttribute('value')) === 'Ada');
});
