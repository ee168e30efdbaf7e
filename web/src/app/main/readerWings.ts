const DEFAULT_WINGS_MS = 220;
const SETTLE_MS = 60;

/** How long the side panels take to fold away or come back: --wings-ms plus a little. */
export function wingsTransitionMs(cssValue: string | null | undefined): number {
  const text = (cssValue ?? '').trim();
  const match = /^(-?\d+(?:\.\d+)?)(ms|s)?$/.exec(text);
  let ms = DEFAULT_WINGS_MS;
  if (match) {
    const value = Number(match[1]) * (match[2] === 's' ? 1000 : 1);
    if (Number.isFinite(value) && value >= 0) ms = value;
  }
  return ms + SETTLE_MS;
}
