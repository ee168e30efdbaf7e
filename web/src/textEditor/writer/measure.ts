let context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null | undefined;

function measuringContext(): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null {
  if (context !== undefined) return context;
  context = null;
  try {
    if (typeof OffscreenCanvas !== 'undefined') context = new OffscreenCanvas(1, 1).getContext('2d');
    else if (typeof document !== 'undefined' && !/jsdom/i.test(navigator.userAgent)) {
      context = document.createElement('canvas').getContext('2d');
    }
  } catch {
    context = null;
  }
  return context;
}

/** The CSS font string that measures a family the way the editor draws it. */
export function measureFont(family: string, size: number): string {
  const lower = family.toLowerCase();
  const style = /italic|oblique/.test(lower) ? 'italic ' : '';
  const weight = /bold/.test(lower) ? 'bold ' : '';
  const stack = lower.startsWith('times')
    ? "'Times New Roman', Times, serif"
    : lower.startsWith('courier')
      ? "'Courier New', Courier, monospace"
      : 'Helvetica, Arial, sans-serif';
  return `${style}${weight}${size}px ${stack}`;
}

/** Width of a text in points; length × size × 0.5 where no canvas can measure. */
export function measure(text: string, family: string, size: number): number {
  const ctx = measuringContext();
  if (!ctx) return text.length * size * 0.5;
  ctx.font = measureFont(family, size);
  return ctx.measureText(text).width;
}

export interface WordPiece {
  word: string;
  /** Measured width of the white space after the word. */
  spaceWidth: number;
  spaceCount: number;
}

/** Cuts a text at runs of white space: leading white space, then words with the space after each. */
export function splitWords(
  text: string,
  family: string,
  size: number,
): { leading: string; leadingWidth: number; words: WordPiece[] } {
  const leading = /^\s*/u.exec(text)?.[0] ?? '';
  const words: WordPiece[] = [];
  for (const match of text.slice(leading.length).matchAll(/(\S+)(\s*)/gu)) {
    const space = match[2] ?? '';
    words.push({
      word: match[1] ?? '',
      spaceWidth: space ? measure(space, family, size) : 0,
      spaceCount: space.length,
    });
  }
  return { leading, leadingWidth: leading ? measure(leading, family, size) : 0, words };
}
