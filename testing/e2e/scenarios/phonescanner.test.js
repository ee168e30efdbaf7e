// The phone scanner's edge detection as the real executable serves it: the two
// vendored scripts come from the embedded build byte for byte, and WebKit runs
// OpenCV's WebAssembly on them to find and straighten an askew sheet.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const VENDOR = fileURLToPath(new URL('../../../vendor/jscanify/', import.meta.url));
const PIN = JSON.parse(readFileSync(path.join(VENDOR, 'pin.json'), 'utf8'));

// Clockwise from the top left on a 320 x 240 picture; straightened about 146 x 141.
const SHEET = [
  [90, 45],
  [235, 60],
  [220, 200],
  [75, 185],
];

scenario(
  'the embedded build serves the scanner scripts and WebKit finds a sheet with them',
  {},
  async (sandbox) => {
    const app = await App.launch(sandbox);
    await waitFor('the start page', () =>
      app.inPage(`return document.querySelector('nav[aria-label="Main navigation"]') !== null;`),
    );

    const served = await app.inPage(
      `
    const digests = {};
    for (const name of args[0]) {
      const reply = await fetch('/vendor/jscanify/' + name);
      const digest = await crypto.subtle.digest('SHA-256', await reply.arrayBuffer());
      digests[name] = {
        type: reply.headers.get('Content-Type'),
        sha256: [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join(''),
      };
    }
    return digests;`,
      ['jscanify.js', 'opencv.js'],
    );
    for (const name of ['jscanify.js', 'opencv.js']) {
      assert.equal(served[name].sha256, PIN.files[name].sha256, name);
      assert.match(served[name].type, /javascript/, name);
    }

    // The application's pages evaluate no strings; the scanner page alone may, because
    // OpenCV.js builds its bindings with `new Function`.
    const evaluates = `try { return new Function('return true')(); } catch { return false; }`;
    assert.equal(await app.inPage(evaluates), false, 'the start page refuses string evaluation');
    await app.inPage(`setTimeout(() => window.location.assign('/mobile-scanner'), 0); return true;`);
    await waitFor('the scanner page', () =>
      app.inPage(`return location.pathname === '/mobile-scanner' && document.readyState === 'complete';`),
    );
    assert.equal(await app.inPage(evaluates), true, 'the scanner page may evaluate strings');

    // The page loads them as the scanner does: plain scripts in order, then OpenCV's runtime.
    await app.inPage(`
    for (const name of ['opencv.js', 'jscanify.js']) {
      await new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = '/vendor/jscanify/' + name;
        script.async = false;
        script.onload = resolve;
        script.onerror = () => reject(new Error('could not load ' + name));
        document.head.append(script);
      });
    }
    return true;`);
    await waitFor('OpenCV to start', () => app.inPage(`return typeof window.cv?.Mat === 'function';`), {
      timeoutMs: 150_000,
    });

    const found = await app.inPage(
      `
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 240;
    const context = canvas.getContext('2d');
    context.fillStyle = '#282828';
    context.fillRect(0, 0, 320, 240);
    context.fillStyle = '#ebebeb';
    context.beginPath();
    for (const [x, y] of args[0]) context.lineTo(x, y);
    context.fill();
    const scanner = new window.jscanify();
    const image = window.cv.imread(canvas);
    const contour = scanner.findPaperContour(image);
    const corners = scanner.getCornerPoints(contour);
    contour.delete();
    image.delete();
    const cut = scanner.extractPaper(canvas, 146, 141, corners);
    const { data } = cut.getContext('2d').getImageData(0, 0, cut.width, cut.height);
    let light = 0;
    for (let index = 0; index < data.length; index += 4) if (data[index] > 128) light++;
    return {
      corners: [corners.topLeftCorner, corners.topRightCorner, corners.bottomRightCorner, corners.bottomLeftCorner]
        .map((point) => point && [point.x, point.y]),
      size: [cut.width, cut.height],
      light: light / (data.length / 4),
    };`,
      SHEET,
    );
    found.corners.forEach((corner, index) => {
      assert.ok(corner, `corner ${index} found`);
      const [x, y] = SHEET[index];
      assert.ok(Math.hypot(corner[0] - x, corner[1] - y) < 6, `corner ${index}: ${corner} near ${x},${y}`);
    });
    assert.deepEqual(found.size, [146, 141]);
    assert.ok(found.light > 0.9, `the cut-out is the sheet (${found.light})`);
  },
);
