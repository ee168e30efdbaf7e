const LOOK_EVERY_MS = 100;

/** The first element the selector finds that passes `ready`, looked for until `giveUpMs`; else null. */
export function waitForElement(
  selector: string,
  giveUpMs: number,
  ready: (element: Element) => boolean = () => true,
): Promise<Element | null> {
  const started = Date.now();
  return new Promise((resolve) => {
    const look = () => {
      const element = [...document.querySelectorAll(selector)].find(ready) ?? null;
      if (element) resolve(element);
      else if (Date.now() - started >= giveUpMs) resolve(null);
      else window.setTimeout(look, LOOK_EVERY_MS);
    };
    look();
  });
}
