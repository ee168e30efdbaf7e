import { parseRawIndex, type RawIndex } from '../pdfRaw/rawIndex';
import { arrayItems, parseNumber, type Span } from '../pdfRaw/tokenizer';
import { DisplayTransform, intersectBoxes, normaliseBox, type Box } from './displayTransform';

export interface PageGeometry {
  width: number;
  height: number;
  display: DisplayTransform;
}

/** Letter size, which the engine gives a page without a usable media box. */
const DEFAULT_MEDIA: Box = { left: 0, bottom: 0, right: 612, top: 792 };
/** How far a size read from the file may differ from the engine's before the file's reading is not trusted. */
const SIZE_TOLERANCE = 0.01;

/**
 * The size and display transform of pages not read yet, from the file's own page
 * dictionaries. Loading a page in the engine parses all of its content, which for a
 * long document cost more at open than reading the first pages; the stage only needs
 * their sizes until they come near the view. Each answer is checked against the
 * engine's size of the page (read without loading it); null whenever the file cannot
 * be read this way or disagrees, and the caller loads the page instead.
 */
export class UnreadPageGeometry {
  private index: RawIndex | null | undefined;
  /** Dictionaries read once: every page looks up three keys through the same parents. */
  private readonly dicts = new Map<number, Map<string, Span> | null>();

  constructor(
    private readonly bytes: Uint8Array,
    private readonly pageCount: number,
    /** The engine's width and height of a page, without loading it; null when it has none. */
    private readonly engineSize: (pageIndex: number) => { width: number; height: number } | null,
  ) {}

  of(pageIndex: number): PageGeometry | null {
    const index = this.rawIndex();
    const page = index?.pageNumberAt(pageIndex);
    if (!index || page === null || page === undefined) return null;
    const media = this.box(index, page, 'MediaBox') ?? DEFAULT_MEDIA;
    const crop = this.box(index, page, 'CropBox');
    const visible = crop ? intersectBoxes(crop, media) : media;
    if (!visible) return null;
    const rotation = this.rotation(index, page);
    if (rotation === null) return null;
    const [boxWidth, boxHeight] = [visible.right - visible.left, visible.top - visible.bottom];
    const [width, height] = rotation % 2 === 1 ? [boxHeight, boxWidth] : [boxWidth, boxHeight];
    const engine = this.engineSize(pageIndex);
    if (
      !engine ||
      Math.abs(engine.width - width) > SIZE_TOLERANCE ||
      Math.abs(engine.height - height) > SIZE_TOLERANCE
    )
      return null;
    return {
      width: engine.width,
      height: engine.height,
      display: DisplayTransform.forBox(visible, rotation),
    };
  }

  private rawIndex(): RawIndex | null {
    if (this.index === undefined) {
      let index: RawIndex | null = null;
      try {
        index = this.bytes.length > 0 ? parseRawIndex(this.bytes) : null;
      } catch {
        index = null;
      }
      // Only objects found through the cross-reference data, in a page tree the engine agrees with.
      const usable =
        index && index.fromXref && !index.encrypted && index.pageNumbers().length === this.pageCount;
      this.index = usable ? index : null;
    }
    return this.index;
  }

  /**
   * An inherited box as the engine reads it: exactly four entries, anything not a
   * number counting as 0, normalised; null when absent or empty.
   */
  private box(index: RawIndex, page: number, key: string): Box | null {
    const value = index.resolve(this.inherited(index, page, key) ?? undefined);
    if (!value?.startsWith('[')) return null;
    const items = arrayItems(value);
    if (items.length !== 4) return null;
    const [left, bottom, right, top] = items.map(
      (item) => parseNumber(index.resolve(item) ?? undefined) ?? 0,
    );
    return normaliseBox(left ?? 0, bottom ?? 0, right ?? 0, top ?? 0);
  }

  /** A page's value for a key, looked up through /Parent when the page does not hold it. */
  private inherited(index: RawIndex, page: number, key: string): string | null {
    const visited = new Set<number>();
    for (let current: number | null = page; current !== null && !visited.has(current);) {
      visited.add(current);
      let dict = this.dicts.get(current);
      if (dict === undefined) {
        dict = index.dictOf(current);
        this.dicts.set(current, dict);
      }
      const value = dict?.get(key)?.text;
      if (value !== undefined) return value;
      current = index.dictRef(dict ?? null, 'Parent');
    }
    return null;
  }

  /** Quarter turns clockwise, as the engine counts them from /Rotate; null when unreadable. */
  private rotation(index: RawIndex, page: number): number | null {
    const value = this.inherited(index, page, 'Rotate');
    if (value === null) return 0;
    const degrees = parseNumber(index.resolve(value) ?? undefined);
    if (degrees === null) return null;
    return ((Math.trunc(Math.trunc(degrees) / 90) % 4) + 4) % 4;
  }
}
