// A page's text in reading order, split into words that remember the text item they
// came from, so a spoken word can be shown on the page.

export interface PositionedItem {
  str: string;
  /** PDF transform [a, b, c, d, e, f]: e and f are the item's origin. */
  transform: number[];
  width: number;
}

export interface SpokenWord {
  text: string;
  /** Offset of the word's first character in the page's text. */
  start: number;
  itemIndex: number;
}

export interface PageSpeech {
  text: string;
  words: SpokenWord[];
}

const LINE_TOLERANCE = 5;
const JOIN_DISTANCE = 5;

export function orderItems(items: readonly PositionedItem[]): number[][] {
  const indices = items.map((_, index) => index).filter((index) => items[index]!.str.trim() !== '');
  const y = (index: number) => items[index]!.transform[5] ?? 0;
  const x = (index: number) => items[index]!.transform[4] ?? 0;
  // PDF space grows upwards: the top line has the greatest y.
  indices.sort((a, b) => y(b) - y(a) || x(a) - x(b));
  const lines: number[][] = [];
  let lineY = Number.NaN;
  for (const index of indices) {
    if (lines.length === 0 || Math.abs(y(index) - lineY) > LINE_TOLERANCE) {
      lines.push([index]);
      lineY = y(index);
    } else {
      lines[lines.length - 1]!.push(index);
    }
  }
  return lines.map((line) => line.sort((a, b) => x(a) - x(b)));
}

export function pageSpeech(items: readonly PositionedItem[]): PageSpeech {
  let text = '';
  const owners: number[] = [];
  const append = (piece: string, owner: number) => {
    text += piece;
    for (let i = 0; i < piece.length; i++) owners.push(owner);
  };
  for (const line of orderItems(items)) {
    if (text) append(' ', -1);
    line.forEach((index, position) => {
      const item = items[index]!;
      if (position > 0) {
        const previous = items[line[position - 1]!]!;
        const gap = (item.transform[4] ?? 0) - ((previous.transform[4] ?? 0) + previous.width);
        if (gap >= JOIN_DISTANCE) append(' ', -1);
      }
      append(item.str, index);
    });
  }
  const words: SpokenWord[] = [];
  for (const match of text.matchAll(/\S+/g)) {
    const start = match.index ?? 0;
    words.push({ text: match[0], start, itemIndex: owners[start] ?? -1 });
  }
  return { text, words };
}

/** The word spoken at a character offset: the last word starting at or before it. */
export function wordAt(words: readonly SpokenWord[], charIndex: number): SpokenWord | null {
  let found: SpokenWord | null = null;
  for (const word of words) {
    if (word.start > charIndex) break;
    found = word;
  }
  return found;
}
