/**
 * Where a keyword occurs in a file's text, found in one pass on first use, so that
 * "the next one from here" is a binary search. Asked once per object, a plain search
 * would run to the end of the file each time the keyword is missing: quadratic work on
 * a damaged file with many objects.
 */
export class KeywordPositions {
  private positions: number[] | null = null;

  constructor(
    private readonly text: string,
    private readonly keyword: string,
  ) {}

  /** The first occurrence at or after `at`, as `text.indexOf(keyword, at)` would give; -1 when none. */
  next(at: number): number {
    const positions = (this.positions ??= this.find());
    let low = 0;
    let high = positions.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if ((positions[middle] as number) < at) low = middle + 1;
      else high = middle;
    }
    return positions[low] ?? -1;
  }

  private find(): number[] {
    const found: number[] = [];
    for (let at = this.text.indexOf(this.keyword); at >= 0; at = this.text.indexOf(this.keyword, at + 1))
      found.push(at);
    return found;
  }
}
