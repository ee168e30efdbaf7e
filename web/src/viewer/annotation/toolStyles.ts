// The annotation tools: what each makes, its defaults, and how an annotation is told
// apart as belonging to one of them.

/** Annotation subtypes as PDFium numbers them. */
export const Subtype = {
  Text: 1,
  Link: 2,
  FreeText: 3,
  Line: 4,
  Square: 5,
  Circle: 6,
  Polygon: 7,
  PolyLine: 8,
  Highlight: 9,
  Underline: 10,
  Squiggly: 11,
  StrikeOut: 12,
  Stamp: 13,
  Caret: 14,
  Ink: 15,
  Redact: 28,
} as const;

export type ToolId =
  | 'highlight'
  | 'underline'
  | 'strikeout'
  | 'squiggly'
  | 'ink'
  | 'inkHighlighter'
  | 'square'
  | 'circle'
  | 'line'
  | 'lineArrow'
  | 'polygon'
  | 'polyline'
  | 'text'
  | 'note'
  | 'textComment'
  | 'insertText'
  | 'replaceText'
  | 'stamp';

export type Pointer = 'text' | 'crosshair' | 'pointer';

export interface ToolStyle {
  color: string;
  fillColor?: string;
  opacity: number;
  strokeWidth: number;
  fontSize?: number;
  backgroundColor?: string;
  contents?: string;
  /** Text boxes: 0 left, 1 centre, 2 right, as the PDF stores it. */
  textAlign?: TextAlign;
}

export type TextAlign = 0 | 1 | 2;

export interface ToolSpec {
  id: ToolId;
  subtype: number;
  pointer: Pointer;
  /** Returns to no tool after one object. */
  deactivates: boolean;
  /** Box made by a click without a drag, in page units. */
  clickSize?: { width: number; height: number };
  defaults: ToolStyle;
}

const SHAPE: ToolStyle = { color: '#cf5b5b', fillColor: '#0000ff', opacity: 0.5, strokeWidth: 1 };
const LINE: ToolStyle = { color: '#1565c0', opacity: 1, strokeWidth: 2 };

export const TOOLS: Record<ToolId, ToolSpec> = {
  highlight: {
    id: 'highlight',
    subtype: Subtype.Highlight,
    pointer: 'text',
    deactivates: false,
    defaults: { color: '#ffd54f', opacity: 0.6, strokeWidth: 0 },
  },
  underline: {
    id: 'underline',
    subtype: Subtype.Underline,
    pointer: 'text',
    deactivates: false,
    defaults: { color: '#ffb300', opacity: 1, strokeWidth: 0 },
  },
  strikeout: {
    id: 'strikeout',
    subtype: Subtype.StrikeOut,
    pointer: 'text',
    deactivates: false,
    defaults: { color: '#e53935', opacity: 1, strokeWidth: 0 },
  },
  squiggly: {
    id: 'squiggly',
    subtype: Subtype.Squiggly,
    pointer: 'text',
    deactivates: false,
    defaults: { color: '#00acc1', opacity: 1, strokeWidth: 0 },
  },
  ink: {
    id: 'ink',
    subtype: Subtype.Ink,
    pointer: 'crosshair',
    deactivates: false,
    defaults: { color: '#1f2933', opacity: 1, strokeWidth: 2 },
  },
  inkHighlighter: {
    id: 'inkHighlighter',
    subtype: Subtype.Ink,
    pointer: 'crosshair',
    deactivates: false,
    defaults: { color: '#ffd54f', opacity: 0.5, strokeWidth: 6 },
  },
  square: {
    id: 'square',
    subtype: Subtype.Square,
    pointer: 'crosshair',
    deactivates: true,
    clickSize: { width: 120, height: 90 },
    defaults: SHAPE,
  },
  circle: {
    id: 'circle',
    subtype: Subtype.Circle,
    pointer: 'crosshair',
    deactivates: true,
    clickSize: { width: 100, height: 100 },
    defaults: SHAPE,
  },
  line: {
    id: 'line',
    subtype: Subtype.Line,
    pointer: 'crosshair',
    deactivates: true,
    clickSize: { width: 120, height: 0 },
    defaults: LINE,
  },
  lineArrow: {
    id: 'lineArrow',
    subtype: Subtype.Line,
    pointer: 'crosshair',
    deactivates: true,
    clickSize: { width: 120, height: 0 },
    defaults: LINE,
  },
  polygon: {
    id: 'polygon',
    subtype: Subtype.Polygon,
    pointer: 'crosshair',
    deactivates: true,
    clickSize: { width: 140, height: 100 },
    defaults: SHAPE,
  },
  polyline: {
    id: 'polyline',
    subtype: Subtype.PolyLine,
    pointer: 'crosshair',
    deactivates: true,
    defaults: LINE,
  },
  text: {
    id: 'text',
    subtype: Subtype.FreeText,
    pointer: 'text',
    deactivates: true,
    clickSize: { width: 120, height: 28 },
    defaults: {
      color: '#111111',
      opacity: 1,
      strokeWidth: 1,
      fontSize: 14,
      backgroundColor: '#fffef7',
      contents: 'Text',
      textAlign: 0,
    },
  },
  note: {
    id: 'note',
    subtype: Subtype.FreeText,
    pointer: 'pointer',
    deactivates: true,
    clickSize: { width: 160, height: 100 },
    defaults: {
      color: '#1b1b1b',
      opacity: 1,
      strokeWidth: 0,
      fontSize: 12,
      backgroundColor: '#fff8e1',
      contents: 'Note',
      textAlign: 0,
    },
  },
  stamp: {
    id: 'stamp',
    subtype: Subtype.Stamp,
    pointer: 'pointer',
    deactivates: true,
    defaults: { color: '#000000', opacity: 1, strokeWidth: 0 },
  },
  insertText: {
    id: 'insertText',
    subtype: Subtype.Caret,
    pointer: 'pointer',
    deactivates: true,
    clickSize: { width: 14, height: 14 },
    defaults: { color: '#E44234', opacity: 1, strokeWidth: 0 },
  },
  replaceText: {
    id: 'replaceText',
    subtype: Subtype.Caret,
    pointer: 'text',
    deactivates: true,
    defaults: { color: '#E44234', opacity: 1, strokeWidth: 0 },
  },
  textComment: {
    id: 'textComment',
    subtype: Subtype.Text,
    pointer: 'pointer',
    deactivates: true,
    clickSize: { width: 24, height: 24 },
    defaults: { color: '#ffd54f', opacity: 1, strokeWidth: 0 },
  },
};

export const MARKUP_TOOLS: readonly ToolId[] = ['highlight', 'underline', 'strikeout', 'squiggly'];
export const INK_TOOLS: readonly ToolId[] = ['ink', 'inkHighlighter'];
export const SHAPE_TOOLS: readonly ToolId[] = [
  'square',
  'circle',
  'line',
  'lineArrow',
  'polygon',
  'polyline',
];
/** Tools that place corner points one click at a time and finish on a double-click. */
export const VERTEX_TOOLS: readonly ToolId[] = ['polygon', 'polyline'];
export const BOX_TOOLS: readonly ToolId[] = ['text', 'note'];
/** Tools whose new annotation opens the comments list at its text field. */
export const COMMENT_TOOLS: readonly ToolId[] = ['textComment', 'insertText', 'replaceText'];

/** The style sent for a tool: the caller's choices over the tool's defaults. */
export function toolStyle(id: ToolId, chosen: Partial<ToolStyle> = {}): ToolStyle {
  const defaults = TOOLS[id].defaults;
  const style = { ...defaults };
  for (const [key, value] of Object.entries(chosen) as Array<[keyof ToolStyle, unknown]>) {
    if (value !== undefined) (style as Record<string, unknown>)[key] = value;
  }
  return style;
}

export interface AnnotationLike {
  subtype: number;
  color?: string;
  customData?: { toolId?: string };
  lineEnd?: 'None' | 'ClosedArrow';
}

/**
 * The tool an annotation belongs to: its recorded tool id when known, else the tool with
 * the highest match score for its subtype and looks.
 */
export function toolOf(annotation: AnnotationLike): ToolId | null {
  const recorded = annotation.customData?.toolId;
  if (recorded && recorded in TOOLS) return recorded as ToolId;
  let best: ToolId | null = null;
  let bestScore = 0;
  for (const tool of Object.values(TOOLS)) {
    if (tool.subtype !== annotation.subtype) continue;
    let score = 10;
    if (tool.id === 'inkHighlighter') score = annotation.color?.toLowerCase() === '#ffd54f' ? 8 : 0;
    if (tool.id === 'lineArrow') score = annotation.lineEnd === 'ClosedArrow' ? 9 : 0;
    if (tool.id === 'note') score = 8;
    // A caret without its tool recorded is read as an insertion.
    if (tool.id === 'replaceText') score = 0;
    if (score > bestScore) {
      best = tool.id;
      bestScore = score;
    }
  }
  return best;
}
