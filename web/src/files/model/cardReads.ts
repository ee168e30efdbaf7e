// Cards' first-page reads give way to the page the user is waiting for. The viewer's engine
// does one call at a time, and a card's read of a file (open it, draw page 1, read every
// page's size) costs about what the viewer's own opening of that file costs; asked first,
// it doubled the wait for page 1, seconds on a busy machine. While the viewer is bringing up
// a page, cards wait; the frame holds them as soon as it sends arriving files to the viewer,
// before the viewer has mounted and asked for anything.

/**
 * The longest a hold lasts: a view that never draws, or one view after another, never
 * leaves a card without its picture.
 */
export const CARD_READ_MOST_WAIT_MS = 10_000;

let held = false;
let expiry: ReturnType<typeof setTimeout> | null = null;
const waiting = new Set<() => void>();

function free(): void {
  held = false;
  if (expiry !== null) clearTimeout(expiry);
  expiry = null;
  const woken = [...waiting];
  waiting.clear();
  woken.forEach((wake) => wake());
}

/** A view is bringing up its first page: cards wait until `releaseCardReads`, or the bound. */
export function holdCardReads(): void {
  held = true;
  if (expiry !== null) clearTimeout(expiry);
  expiry = setTimeout(free, CARD_READ_MOST_WAIT_MS);
}

/** The view has drawn its page, failed or gone: the cards go on. */
export function releaseCardReads(): void {
  if (held) free();
}

/** Settles at once unless a view holds the cards, else once it lets them go. */
export function cardReadsFree(): Promise<void> {
  if (!held) return Promise.resolve();
  return new Promise((resolve) => waiting.add(resolve));
}

export function resetCardReadsForTests(): void {
  free();
}
