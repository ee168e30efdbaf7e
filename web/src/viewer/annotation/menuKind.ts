// Which controls the menu beside a selected annotation offers, by the kind of
// annotation, and which fields a colour chosen there writes.
import type { LookPatch } from './annotationHistory';
import { Subtype } from './toolStyles';

export type MenuKind =
  'textMarkup' | 'ink' | 'inkHighlighter' | 'text' | 'comment' | 'shape' | 'line' | 'stamp' | 'unknown';

/** The colours a kind offers, each a separate button. */
export type ColourSlot = 'colour' | 'stroke' | 'fill' | 'text' | 'background';

export interface MenuControls {
  colours: ColourSlot[];
  /** Opacity slider, 10-100 %. */
  opacity: boolean;
  /** Width slider range in points, when the kind has one. */
  width: [number, number] | null;
  comment: boolean;
  /** Font size (8-32 pt) and alignment among the properties, and the edit-text button. */
  text: boolean;
  /** Go to the attached link, or add one. */
  link: boolean;
}

export function menuKindOf(subtype: number, toolId?: string | null): MenuKind {
  switch (subtype) {
    case Subtype.Highlight:
    case Subtype.Underline:
    case Subtype.Squiggly:
    case Subtype.StrikeOut:
      return 'textMarkup';
    case Subtype.Ink:
      return toolId === 'inkHighlighter' ? 'inkHighlighter' : 'ink';
    case Subtype.FreeText:
      return 'text';
    case Subtype.Text:
    case Subtype.Caret:
      return 'comment';
    case Subtype.Square:
    case Subtype.Circle:
    case Subtype.Polygon:
      return 'shape';
    case Subtype.Line:
    case Subtype.PolyLine:
      return 'line';
    case Subtype.Stamp:
      return 'stamp';
    default:
      return 'unknown';
  }
}

const PLAIN = { text: false, link: false };

export const MENU_CONTROLS: Record<MenuKind, MenuControls> = {
  textMarkup: { colours: ['colour'], opacity: true, width: null, comment: true, ...PLAIN },
  ink: { colours: ['colour'], opacity: false, width: [1, 12], comment: true, ...PLAIN },
  inkHighlighter: { colours: ['colour'], opacity: true, width: [1, 20], comment: true, ...PLAIN },
  text: {
    colours: ['text', 'background'],
    opacity: true,
    width: null,
    comment: false,
    text: true,
    link: false,
  },
  comment: { colours: ['colour'], opacity: false, width: null, comment: true, text: false, link: true },
  shape: { colours: ['stroke', 'fill'], opacity: true, width: [0, 12], comment: true, ...PLAIN },
  line: { colours: ['colour'], opacity: false, width: [1, 12], comment: true, ...PLAIN },
  stamp: { colours: [], opacity: false, width: null, comment: true, ...PLAIN },
  unknown: { colours: ['colour'], opacity: false, width: null, comment: true, text: false, link: true },
};

/** The swatches, five to a row; "transparent" only where a colour may be left out (fills, backgrounds). */
export const SWATCHES = [
  '#000000',
  '#ffffff',
  '#ff0000',
  '#00ff00',
  '#0000ff',
  '#ffff00',
  '#ff00ff',
  '#00ffff',
  '#ffa500',
  'transparent',
] as const;

export function swatchesFor(slot: ColourSlot): readonly string[] {
  return slot === 'fill' || slot === 'background'
    ? SWATCHES
    : SWATCHES.filter((swatch) => swatch !== 'transparent');
}

/**
 * The fields a colour writes. A text box of the file keeps its text colour in its
 * appearance string, which is not rewritten, so its colour slot is its background.
 */
export function colourPatch(slot: ColourSlot, value: string, ownOfFile: boolean): LookPatch {
  switch (slot) {
    case 'fill':
      return { fillColor: value };
    case 'background':
      return ownOfFile ? { color: value } : { backgroundColor: value };
    default:
      return { color: value };
  }
}
