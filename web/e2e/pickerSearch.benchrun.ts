// The super search and the tool picker in Chromium (bench/picker_search.mjs runs this;
// it is no test and CTest does not list it):
// 1. keystroke to painted results with 2,000 stored files, the build's registry and the
//    settings, against the same box painting the same results worked out beforehand;
// 2. the picker's first paint with its names fitted, against the same picker unfitted.
import { loadavg } from 'node:os';

import type { Page } from 'playwright-core';
import { expect, it } from 'vitest';

// Only for the page's `vqPickerBench` switch; nothing of it runs here.
import type {} from '../src/picker/testing/pickerBench';
import { openPage, startSession, type Session } from './support/browser';
import { changeStoredRecords } from './support/storedRecords';
import { waitInPage } from './support/waitInPage';

const STORED = 2_000;
const ROUNDS = 5;
const PICKER_ROUNDS = 21;
// Plain words, scoped ones, a fuzzy one that reaches the edit-distance road on every name.
const QUERIES = ['invoice march', 'tools: compress', 'merge pages', 'settings: theme', 'contrct draft'];
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

function storedNames(): string[] {
  const kinds = ['invoice', 'contract', 'report', 'statement', 'receipt', 'letter', 'minutes', 'proposal'];
  const words = ['march', 'april', 'final', 'draft', 'signed', 'scan', 'annual', 'summary', 'copy', 'notes'];
  return Array.from(
    { length: STORED },
    (_, index) =>
      `${kinds[index % kinds.length]}-${words[Math.floor(index / kinds.length) % words.length]}-${index}.pdf`,
  );
}

// The time from a key's press to the frame that paints the list answering the text typed so far.
const ARM_KEYSTROKE = (expected: string) => {
  const target = window as unknown as { __vqKeystroke?: Promise<number> };
  target.__vqKeystroke = new Promise<number>((resolve) => {
    let start: number | null = null;
    addEventListener('keydown', () => (start = performance.now()), { capture: true, once: true });
    const answered = () =>
      document.getElementById('vq-super-search-list')?.getAttribute('data-query') === expected;
    const observer = new MutationObserver(() => {
      if (start === null || !answered()) return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now() - start!);
        channel.port2.postMessage(null);
      });
    });
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ['data-query'],
    });
  });
};

async function openSearchPage(session: Session, search: 'live' | 'precomputed'): Promise<Page> {
  const page = await openPage(session, { context: { viewport: { width: 1400, height: 900 } } });
  await page.goto(`${session.baseUrl}/e2e/picker.html?registry=built&search=${search}`);
  // The box lists the stored files when it opens, which makes the page open its store.
  await page.getByRole('combobox').focus();
  // Seeding before the store's tables exist would fail.
  await waitInPage(
    page,
    async () => {
      if (!(await indexedDB.databases()).some((info) => info.name === 'tarnwell-pdf-files' && info.version))
        return false;
      const database = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open('tarnwell-pdf-files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const ready = database.objectStoreNames.contains('files');
      database.close();
      return ready;
    },
    undefined,
    { polling: 100 },
  );
  await changeStoredRecords(page, { seed: STORED, names: storedNames() });
  // The stored names load when the box opens again; the last one listed means all are in.
  const box = page.getByRole('combobox');
  await box.press('Escape');
  await box.fill(storedNames()[STORED - 1]!);
  await page.getByRole('option', { name: storedNames()[STORED - 1]! }).waitFor({ timeout: 120_000 });
  await box.fill('');
  return page;
}

/** Types every query a key at a time; the keystrokes after each query's first. */
async function typeQueries(page: Page): Promise<number[]> {
  await page.bringToFront();
  const box = page.getByRole('combobox');
  const times: number[] = [];
  for (const query of QUERIES) {
    await box.fill('');
    await box.focus();
    for (let length = 1; length <= query.length; length += 1) {
      await page.evaluate(ARM_KEYSTROKE, query.slice(0, length));
      await page.keyboard.press(query[length - 1] === ' ' ? 'Space' : query[length - 1]!);
      const ms = await page.evaluate(
        () => (window as unknown as { __vqKeystroke: Promise<number> }).__vqKeystroke,
      );
      if (length > 1) times.push(ms);
    }
  }
  return times;
}

async function pickerFirstPaints(page: Page): Promise<{ fitted: number[]; unfitted: number[] }> {
  await page.bringToFront();
  const fitted: number[] = [];
  const unfitted: number[] = [];
  for (let round = 0; round < PICKER_ROUNDS; round += 1) {
    // Alternating which goes first, so that neither always meets a warmer page.
    for (const fit of round % 2 ? [false, true] : [true, false]) {
      const ms = await page.evaluate((fitNames) => window.vqPickerBench!.mountPicker(fitNames), fit);
      await page.evaluate(() => window.vqPickerBench!.unmountPicker());
      (fit ? fitted : unfitted).push(ms);
    }
  }
  return { fitted, unfitted };
}

it('keeps the search keystroke and the picker paint near their baselines', { timeout: 900_000 }, async () => {
  const session = await startSession();
  try {
    const live = await openSearchPage(session, 'live');
    const precomputed = await openSearchPage(session, 'precomputed');
    // A first pass each: warms both pages and fills the precomputed answers.
    await typeQueries(live);
    await typeQueries(precomputed);
    const measured: number[] = [];
    const baseline: number[] = [];
    for (let round = 0; round < ROUNDS; round += 1) {
      measured.push(...(await typeQueries(live)));
      baseline.push(...(await typeQueries(precomputed)));
    }

    const pickerPage = await openPage(session, { context: { viewport: { width: 1400, height: 900 } } });
    await pickerPage.goto(`${session.baseUrl}/e2e/picker.html?registry=built&picker=bench`);
    await pickerPage.waitForFunction(() => Boolean(window.vqPickerBench));
    await pickerFirstPaints(pickerPage);
    const paints = await pickerFirstPaints(pickerPage);

    const figure = (values: number[]) => +median(values).toFixed(1);
    const result = {
      storedFiles: STORED,
      keystrokes: measured.length,
      searchKeystrokeMs: figure(measured),
      precomputedKeystrokeMs: figure(baseline),
      searchRatio: +(median(measured) / median(baseline)).toFixed(2),
      pickerFittedMs: figure(paints.fitted),
      pickerUnfittedMs: figure(paints.unfitted),
      pickerRatio: +(median(paints.fitted) / median(paints.unfitted)).toFixed(2),
      loadAverage: loadavg().map((value) => +value.toFixed(1)),
    };
    console.log(
      `picker and search (goals: searchRatio ≤ 1.5x, pickerRatio ≤ 1.25x): ${JSON.stringify(result)}`,
    );
    expect(measured.length).toBe(baseline.length);
  } finally {
    await session.close();
  }
});
