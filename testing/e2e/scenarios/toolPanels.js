// What the tool journeys do in a tool panel: find a field by its label and type into it,
// click a choice by its text, open a closed step, and read the stored versions.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';

export const FIXTURES = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  'fixtures',
  'pdf',
);

// The field of the open panel whose label (or placeholder) reads `label`, once it is shown.
export const FIELD = `
  const [label] = args;
  const flow = document.querySelector('[data-testid="tool-flow"]');
  const named = [...flow.querySelectorAll('label')].find((each) => each.textContent.trim() === label);
  const field = named?.htmlFor ? document.getElementById(named.htmlFor) : flow.querySelector('[placeholder="' + label + '"]');
  return field && field.offsetParent !== null && !field.disabled ? field : null;`;

// Clicks the element of `selector` whose text is `text`, once it is there and enabled.
const CLICK_TEXT = `
  const [text, selector] = args;
  const found = [...document.querySelectorAll(selector)].find((each) => each.textContent.trim() === text);
  if (!found || found.disabled || found.closest('[data-disabled="true"]')) return false;
  found.click();
  return true;`;

export const SHOWN = `
  const [selector] = args;
  return document.querySelector(selector) !== null;`;

export async function typeInto(app, label, text) {
  // A field still sliding open refuses keys: find it again and retry until it takes them.
  await waitFor(`the field "${label}" to take the keys`, async () => {
    const field = await app.driver.executeScript(`const args = arguments; ${FIELD}`, label);
    if (!field) return false;
    await field.sendKeys(text);
    return true;
  });
}

// A choice's label, or the part of it that holds its name when a description shares the label.
export const CHOICE = '[data-testid="tool-flow"] label, [data-testid="tool-flow"] label *';

export const clickText = (app, text, selector) =>
  waitFor(`"${text}" to be clicked`, () => app.inPage(CLICK_TEXT, text, selector));

/** Opens a step that starts closed, then types into its field. */
export async function typeInClosedStep(app, step, label, text) {
  await waitFor(`the step "${step}" to open`, async () => {
    if (await app.driver.executeScript(`const args = arguments; ${FIELD}`, label)) return true;
    await app.inPage(CLICK_TEXT, step, '[data-testid="tool-flow"] *');
    return false;
  });
  await typeInto(app, label, text);
}

export const leaves = async (app) => JSON.stringify(await app.inPage(STORED_LEAVES));

/** Every permission flag off, as the server receives it. */
export const NO_RESTRICTIONS = {
  preventAssembly: 'false',
  preventExtractContent: 'false',
  preventExtractForAccessibility: 'false',
  preventFillInForm: 'false',
  preventModify: 'false',
  preventModifyAnnotations: 'false',
  preventPrinting: 'false',
  preventPrintingFaithful: 'false',
};
