export interface RadioLayout {
  size: number;
  gap: number;
  tops: number[];
}

/** Where each option of a radio group sits inside its rectangle (tops from the rectangle's top). */
export function radioLayout(
  rect: { width: number; height: number },
  options: readonly string[] | null | undefined,
  optionSize?: number,
  optionGap?: number,
): RadioLayout {
  const count = Math.max(1, (options ?? []).filter((option) => option.trim() !== '').length);
  const gapSet = typeof optionGap === 'number' && optionGap >= 0;
  let size: number;
  if (typeof optionSize === 'number' && optionSize > 0) size = optionSize;
  else if (gapSet) size = (rect.height - (count - 1) * optionGap) / count;
  else size = (0.75 * rect.height) / count;
  size = Math.min(Math.max(size, 1), Math.max(1, rect.width));
  let gap: number;
  if (gapSet) gap = optionGap;
  else if (count > 1) gap = Math.max(0, (rect.height - count * size) / (count - 1));
  else gap = 0;
  return { size, gap, tops: Array.from({ length: count }, (_, index) => index * (size + gap)) };
}
