// Opens a tool from the picker as a user does. Run with `app.inPage(OPEN_TOOL, id)`
// inside waitFor: it answers false until the tool's row is drawn and enabled.
export const OPEN_TOOL = `
  const [id] = args;
  const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
  if (!link) {
    // The picker draws a group only as it nears the view: scroll on and try again.
    let list = document.querySelector('[data-tool-id]')?.parentElement ?? null;
    while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
    list?.scrollBy(0, list.clientHeight);
    return false;
  }
  if (link.getAttribute('aria-disabled')) return false;
  link.click();
  return true;`;
