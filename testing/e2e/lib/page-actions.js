// Scripts for `app.inPage` that act as a user would in the front end.

/** Opens a tool from the picker by its id; answers false until its row is drawn and enabled. */
// The picker draws a group only as it nears the view: this scrolls it on by a screen.
export const SCROLL_PICKER = `
  let list = document.querySelector('[data-tool-id]')?.parentElement ?? null;
  while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
  list?.scrollBy(0, list.clientHeight);`;

export const OPEN_TOOL = `
  const [id] = args;
  const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
  if (!link) {
    ${SCROLL_PICKER}
    return false;
  }
  if (link.getAttribute('aria-disabled')) return false;
  link.click();
  return true;`;

/** Clicks the element a selector finds; answers false while it is missing or disabled. */
export const CLICK = `
  const [selector] = args;
  const element = document.querySelector(selector);
  if (!element || element.disabled) return false;
  element.click();
  return true;`;

/**
 * Clicks the first element a selector finds whose text includes `text` (any
 * text when none is given); answers false while it is missing or disabled.
 */
export const CLICK_TEXT = `
  const [selector, text] = args;
  const target = Array.from(document.querySelectorAll(selector))
    .find((element) => !text || element.textContent.includes(text));
  if (!target || target.disabled) return false;
  target.click();
  return true;`;
