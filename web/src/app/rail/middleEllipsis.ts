/** Shortens a name in its middle so that both its start and its extension stay readable. */
export function middleEllipsis(text: string, max = 48): string {
  const chars = [...text];
  if (chars.length <= max) return text;
  const keep = max - 3;
  const head = Math.ceil(keep / 2);
  return `${chars.slice(0, head).join('')}...${chars.slice(chars.length - (keep - head)).join('')}`;
}
