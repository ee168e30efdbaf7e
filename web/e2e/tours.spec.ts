// The tools tour in Chromium: it borrows the workbench from two user files, walks the
// sample through Crop on the stand-in, and gives back exactly what it borrowed — the same
// ids, versions and selection — leaving no sample in the browser store, whether the tour
// is finished or left with Escape half-way.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openFileEntries } from './support/openFiles';
import { storedLeaves } from './support/storedLeaves';
import { blankPdf, runWhenReady, startToolRig, type ToolRig } from './support/toolRig';

// The store is written a moment after each change; a loaded machine takes longer.
const SETTLED = { timeout: 20_000 };
// A step may wait on the server (the Crop run); give it room on a busy machine.
const STEP_READY = { timeout: 90_000 };

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

interface Workbench {
  files: Array<{ name: string; id: string }>;
  selected: string[];
}

/** The open files by name and id, and the selection, as the workbench records them. */
async function workbenchOf(page: Page): Promise<Workbench> {
  const files = (await openFileEntries(page)).map(({ name, id }) => ({ name, id }));
  const selected = await page.evaluate(() => {
    const record = JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? '{}') as {
      selectedFileIds?: string[];
    };
    return [...(record.selectedFileIds ?? [])].sort();
  });
  return { files, selected };
}

const tourStep = (page: Page) =>
  page.evaluate(() => {
    const tour = document.querySelector<HTMLElement>('[data-testid="tour"]');
    return tour ? { step: Number(tour.dataset.tourStep), busy: tour.hasAttribute('data-busy') } : null;
  });

async function waitForStep(page: Page, step: number): Promise<void> {
  try {
    await page.waitForFunction(
      (wanted) => {
        const tour = document.querySelector<HTMLElement>('[data-testid="tour"]');
        return tour?.dataset.tourStep === String(wanted) && !tour.hasAttribute('data-busy');
      },
      step,
      STEP_READY,
    );
  } catch (error) {
    throw new Error(
      `step ${step} never became ready; the tour shows ${JSON.stringify(await tourStep(page))}`,
      {
        cause: error,
      },
    );
  }
}

/**
 * Two user files, both at version 2 after a Rotate run, with only the first one selected:
 * nothing a tour could give back by accident.
 */
async function openUserFiles(): Promise<{ page: Page; before: Workbench }> {
  const page = await rig.open('/rotate', 'rotate-submit', {
    '/home/u/report.pdf': await blankPdf('report', 2),
    '/home/u/notes.pdf': await blankPdf('notes', 1),
  });
  await page.getByRole('button', { name: 'Rotate Clockwise' }).click();
  await runWhenReady(page, 'rotate-submit', 'Rotate (2 files)');
  await page.getByTestId('review-download').waitFor();
  await expect.poll(() => storedLeaves(page), SETTLED).toEqual(['notes.pdf v2', 'report.pdf v2']);

  await page.getByRole('checkbox', { name: 'Select notes.pdf' }).uncheck();
  await expect.poll(async () => (await workbenchOf(page)).selected.length, SETTLED).toBe(1);
  const before = await workbenchOf(page);
  expect(before.files.map((file) => file.name).sort()).toEqual(['notes.pdf', 'report.pdf']);
  return { page, before };
}

async function startTourFromAbout(page: Page): Promise<void> {
  await page.locator('.vq-rail-footer button[aria-label="Settings"]').click();
  await page
    .locator('a, button')
    .filter({ hasText: /^About$/ })
    .first()
    .click();
  await page.getByText('Tools Tour', { exact: true }).waitFor();
  await page.getByTestId('start-tools-tour').click();
  await waitForStep(page, 0);
  await expect.poll(async () => (await workbenchOf(page)).files, SETTLED).toEqual([]);
}

async function expectGivenBack(page: Page, before: Workbench): Promise<void> {
  await page.getByTestId('tour').waitFor({ state: 'detached' });
  await expect.poll(() => workbenchOf(page), SETTLED).toEqual(before);
  await expect.poll(() => storedLeaves(page), SETTLED).toEqual(['notes.pdf v2', 'report.pdf v2']);
}

describe('tools tour', { timeout: 240_000 }, () => {
  it('crops the sample on the server, then gives back the user files as they were', async () => {
    const { page, before } = await openUserFiles();
    await startTourFromAbout(page);
    const from = rig.journal().length;

    let step = 0;
    const last = 13;
    while (step < last) {
      await waitForStep(page, step);
      if (step === 4) {
        // The open-file record is written 300 ms after a change, so it may trail the step.
        await expect
          .poll(async () => (await workbenchOf(page)).files.map((file) => file.name), SETTLED)
          .toEqual(['Sample.pdf']);
      }
      if (step === 6) {
        // One look back, then on again by the arrow key: going back runs no action a second time.
        await page.getByRole('button', { name: 'Back', exact: true }).click();
        await waitForStep(page, 5);
        await page.keyboard.press('ArrowRight');
        await waitForStep(page, 6);
      }
      await page.getByTestId('tour-next').click();
      step += 1;
    }
    await waitForStep(page, last);
    expect(await page.evaluate(() => location.pathname + location.hash)).toBe('/settings/about#tours');

    const crops = rig.posts('/api/v1/general/crop', from);
    expect(crops).toHaveLength(1);
    const part = (name: string) => crops[0]!.parts?.find((entry) => entry.name === name);
    expect(['x', 'y', 'width', 'height'].map((name) => Number(part(name)?.value))).toEqual([
      80, 435, 440, 170,
    ]);
    expect(part('fileInput')?.fileName).toBe('Sample.pdf');
    // The run made a second version of the sample: the end must take that one away too.
    await expect.poll(() => storedLeaves(page), SETTLED).toContain('Sample.pdf v2');

    await expect(page.getByTestId('tour-next').textContent()).resolves.toBe('Finish');
    await page.getByTestId('tour-next').click();
    await expectGivenBack(page, before);
    await page.context().close();
  });

  it('gives back the user files when Escape leaves the tour with the sample open', async () => {
    const { page, before } = await openUserFiles();
    await startTourFromAbout(page);
    for (let step = 0; step < 5; step += 1) {
      await waitForStep(page, step);
      await page.getByTestId('tour-next').click();
    }
    await waitForStep(page, 5);
    await expect.poll(() => storedLeaves(page), SETTLED).toContain('Sample.pdf v1');

    await page.keyboard.press('Escape');
    await expectGivenBack(page, before);
    expect(await tourStep(page)).toBeNull();
    await page.context().close();
  });
});
