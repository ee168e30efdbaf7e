import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

async function openPicker(viewport = { width: 1280, height: 800 }) {
  const page = await openPage(session, { context: { viewport } });
  await page.goto(`${session.baseUrl}/e2e/picker.html`);
  await page.getByRole('heading', { name: 'Recommended' }).waitFor();
  return page;
}

/** Scrolls the list down a page at a time until every block is drawn. */
async function scrollThrough(page: Awaited<ReturnType<typeof openPicker>>) {
  await page.waitForFunction(
    () => {
      const list = document.querySelector('.vq-picker-list')!;
      if (!document.querySelector('.vq-picker-placeholder')) return true;
      list.scrollTop += list.clientHeight / 2;
      return false;
    },
    undefined,
    { polling: 100 },
  );
}

describe('tool picker in a real layout', () => {
  it('draws a block once it comes within 300 px of the visible list', async () => {
    const page = await openPicker();
    const blocks = () =>
      page.evaluate(() => {
        const list = document.querySelector('.vq-picker-list')!.getBoundingClientRect();
        return [...document.querySelectorAll<HTMLElement>('[data-subcategory-block]')].map((block) => {
          const box = block.getBoundingClientRect();
          return {
            drawn: !block.classList.contains('vq-picker-placeholder'),
            near: box.top < list.bottom + 300 && box.bottom > list.top - 300,
          };
        });
      });
    await page.waitForFunction(() =>
      [...document.querySelectorAll('[data-subcategory-block]')].some(
        (block) => !block.classList.contains('vq-picker-placeholder'),
      ),
    );
    const before = await blocks();
    expect(before.some((block) => !block.drawn)).toBe(true);
    for (const block of before) if (block.near) expect(block.drawn).toBe(true);
    // Far blocks wait; near ones are drawn (the observer may already be ahead for blocks that came near).
    expect(before.filter((block) => !block.near).some((block) => !block.drawn)).toBe(true);

    await scrollThrough(page);
    await page.context().close();
  });

  it('fits every name on one line inside its button, shrinking long ones', async () => {
    const page = await openPicker();
    await scrollThrough(page);
    const names = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>('.vq-tool-name')].map((name) => {
        const button = name.closest('.vq-tool-button')!.getBoundingClientRect();
        const box = name.getBoundingClientRect();
        return {
          text: name.textContent ?? '',
          inside: box.right <= button.right + 0.5 && box.left >= button.left - 0.5,
          oneLine: box.height < 2 * parseFloat(getComputedStyle(name).fontSize),
          scale: name.style.fontSize ? parseFloat(name.style.fontSize) : null,
        };
      }),
    );
    expect(names.length).toBeGreaterThan(40);
    for (const name of names) expect(name, name.text).toMatchObject({ inside: true, oneLine: true });
    expect(
      names.filter((name) => name.text.startsWith('Remove Annotations')).every((name) => name.scale),
    ).toBe(true);
    await page.context().close();
  });
});

describe('super search in a real layout', () => {
  it('ignores Ctrl+K inside a dialog and opens elsewhere', async () => {
    const page = await openPicker();
    await page.getByRole('button', { name: 'Open dialog' }).click();
    const inside = page.getByLabel('Inside the dialog');
    await inside.focus();
    await page.keyboard.press('Control+KeyK');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).not.toBe(
      'Search files, tools and settings',
    );
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await page.keyboard.press('Control+KeyK');
    await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'combobox');
    await page.context().close();
  });

  it.each([
    [1280, 760],
    [700, 684],
  ])('opens the list at least 760 px wide, kept inside a %i px window', async (width, expected) => {
    const page = await openPicker({ width, height: 800 });
    const box = page.getByRole('combobox');
    await box.fill('tools: tool');
    const list = page.locator('.vq-super-search-list');
    await list.waitFor();
    const geometry = await page.evaluate(() => {
      const input = document.querySelector('input[role="combobox"]')!.getBoundingClientRect();
      const dropdown = document.querySelector('.vq-super-search-list')!.getBoundingClientRect();
      return { input, dropdown, window: window.innerWidth };
    });
    expect(Math.round(geometry.dropdown.width)).toBe(expected);
    expect(geometry.dropdown.left).toBeGreaterThanOrEqual(7.5);
    expect(geometry.dropdown.right).toBeLessThanOrEqual(geometry.window - 7.5);
    expect(Math.round(geometry.dropdown.top - geometry.input.bottom)).toBe(6);
    if (width === 1280) {
      const centre = (rect: { left: number; right: number }) => (rect.left + rect.right) / 2;
      expect(Math.abs(centre(geometry.dropdown) - centre(geometry.input))).toBeLessThan(1);
    }
    await page.context().close();
  });

  it('moves through the results with the arrow keys and opens the chosen tool', async () => {
    const page = await openPicker();
    const box = page.getByRole('combobox');
    await box.fill('tools: tool');
    await page.getByRole('option').first().waitFor();
    await box.press('ArrowDown');
    const second = await page.locator('[role="option"][aria-selected="true"]').textContent();
    await box.press('Enter');
    await page.locator('.vq-picker-panel[data-tool] h2').waitFor();
    expect(second).toContain(await page.locator('.vq-picker-panel[data-tool] h2').textContent());
    await page.context().close();
  });
});

describe('full-screen grid', () => {
  async function openGrid(dir: 'ltr' | 'rtl') {
    const page = await openPage(session, {
      context: { viewport: { width: 1280, height: 800 } },
      storage: {
        tarnwellpdf_preferences: JSON.stringify({ defaultToolPanelMode: 'fullscreen' }),
        // The language decides the page's direction.
        i18nextLng: dir === 'rtl' ? 'ar-AR' : 'en-US',
      },
    });
    // Only the direction matters here: the Arabic texts are kept English so the checks can name things.
    await page.route('**/locales/ar-AR/translation.toml', (route) =>
      route.fulfill({ status: 200, body: '', contentType: 'application/toml' }),
    );
    await page.goto(`${session.baseUrl}/e2e/picker.html`);
    await page.waitForFunction((expected) => document.documentElement.dir === expected, dir);
    await page.locator('.vq-fullscreen-grid').waitFor();
    return page;
  }

  it.each(['ltr', 'rtl'] as const)('covers the band between rail and panel (%s)', async (dir) => {
    const page = await openGrid(dir);
    const boxes = await page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect().toJSON();
      return {
        grid: box('.vq-fullscreen-grid'),
        rail: box('.vq-rail'),
        panel: box('.vq-tool-panel'),
        height: window.innerHeight,
      };
    });
    if (dir === 'ltr') {
      expect(boxes.grid.left).toBeCloseTo(boxes.rail.right, 0);
      expect(boxes.grid.right).toBeCloseTo(boxes.panel.right, 0);
    } else {
      expect(boxes.grid.left).toBeCloseTo(boxes.panel.left, 0);
      expect(boxes.grid.right).toBeCloseTo(boxes.rail.left, 0);
    }
    expect(boxes.grid.bottom).toBeCloseTo(boxes.height, 0);
    // The search field has the focus when the grid opens.
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(
      'Search tools...',
    );
    await page.context().close();
  });

  it('keeps Tab inside the grid, follows the window, and closes when a tool is chosen', async () => {
    const page = await openGrid('ltr');
    for (let step = 0; step < 25; step += 1) {
      await page.keyboard.press(step % 2 ? 'Tab' : 'Shift+Tab');
      expect(await page.evaluate(() => !!document.activeElement?.closest('.vq-fullscreen-grid'))).toBe(true);
    }
    await page.setViewportSize({ width: 1100, height: 700 });
    await page.waitForFunction(() => {
      const grid = document.querySelector('.vq-fullscreen-grid')!.getBoundingClientRect();
      const panel = document.querySelector('.vq-tool-panel')!.getBoundingClientRect();
      return Math.abs(grid.right - panel.right) < 1 && Math.abs(grid.bottom - 700) < 1;
    });
    const grid = page.getByRole('region', { name: 'All tools (fullscreen view)' });
    await grid.getByRole('textbox').fill('tool split');
    await grid
      .getByRole('link', { name: /Tool split/ })
      .first()
      .click();
    await grid.waitFor({ state: 'detached' });
    await page.locator('.vq-picker-panel[data-tool="split"]').waitFor();
    await page.context().close();
  });
});
