// One record per annotation tool: what it makes, how the panel offers it, its defaults,
// how pointer input on a page makes its annotation, and how a file's annotation is told
// apart as one of its own. Adding a tool is adding a record here.
import type { TFunction } from 'i18next';
import {
  ArrowUpRight,
  Brush,
  Circle,
  Highlighter,
  ImagePlus,
  MessageSquare,
  Minus,
  Pen,
  Pentagon,
  Replace,
  Spline,
  Square,
  StickyNote,
  Strikethrough,
  TextCursorInput,
  Type,
  Underline,
  Waves,
  type LucideIcon,
} from 'lucide-react';

import { Subtype } from './subtypes';

export { Subtype };

export type Pointer = 'text' | 'crosshair' | 'pointer';

/** Text boxes: 0 left, 1 centre, 2 right, as the PDF stores it. */
export type TextAlign = 0 | 1 | 2;

export interface ToolStyle {
  color: string;
  fillColor?: string;
  opacity: number;
  strokeWidth: number;
  fontSize?: number;
  backgroundColor?: string;
  contents?: string;
  textAlign?: TextAlign;
}

/**
 * How pointer input on a page makes the annotation: `markup` follows each line piece of
 * the text the user selects; `caretOverText` covers the selected words with a caret;
 * `stroke` keeps every point of a freehand drag; `line` runs from press to release;
 * `box` is the dragged box (or the click size around a click); `vertices` takes a corner
 * per click and finishes on a double-click; `image` centres the chosen picture on the click.
 */
export type ToolInput = 'markup' | 'caretOverText' | 'stroke' | 'line' | 'box' | 'vertices' | 'image';

export type ToolGroup = 'markup' | 'drawing' | 'shapes' | 'comments' | 'notes';

/** The panel's groups in the order shown. */
export const TOOL_GROUPS: ReadonlyArray<{ id: ToolGroup; title: (t: TFunction) => string }> = [
  { id: 'markup', title: (t) => t('annotation.group.markup', 'Text Markup') },
  { id: 'drawing', title: (t) => t('annotation.group.drawing', 'Drawing') },
  { id: 'shapes', title: (t) => t('annotation.group.shapes', 'Shapes') },
  { id: 'comments', title: (t) => t('annotation.group.comments', 'Comments') },
  { id: 'notes', title: (t) => t('annotation.group.notes', 'Notes & Stamps') },
];

/** What the panel offers for the tool's style beyond its colour and fill. */
export interface ToolSettings {
  /** The colour is the text's ("Text color"), and a background colour is offered. */
  textBox?: boolean;
  /** Font size and alignment. */
  fontAndAlignment?: boolean;
  /** The stroke width slider; `border` adds the border toggle and lets the width reach 0. */
  width?: { max: number; border?: boolean };
}

/** A file's annotation of the tool's subtype and its looks. */
export interface AnnotationLike {
  subtype: number;
  color?: string;
  customData?: { toolId?: string };
  lineEnd?: 'None' | 'ClosedArrow';
}

interface ToolFields {
  subtype: number;
  label: (t: TFunction) => string;
  icon: LucideIcon;
  /** The panel's group; the picture stamp has its own button. */
  group: ToolGroup | null;
  input: ToolInput;
  pointer: Pointer;
  /** Returns to selecting after one object. */
  deactivates: boolean;
  /** Box made by a click without a drag, in page units (also a line's length). */
  clickSize?: { width: number; height: number };
  defaults: ToolStyle;
  settings: ToolSettings;
  /** Its new annotation is written in the comments list. */
  comment?: boolean;
  /** A line's end. */
  lineEnd?: 'ClosedArrow';
  /** Corners placed one by one close into a filled shape (else they stay an open line). */
  closed?: boolean;
  /** The frame drawn around its box on the page. */
  outline?: string;
  /**
   * How well a file's annotation of this subtype, without its tool recorded, fits the
   * tool; the best fit wins. 10 when left out.
   */
  fit?: (annotation: AnnotationLike) => number;
}

const SHAPE: ToolStyle = { color: '#cf5b5b', fillColor: '#0000ff', opacity: 0.5, strokeWidth: 1 };
const LINE: ToolStyle = { color: '#1565c0', opacity: 1, strokeWidth: 2 };
const SHAPE_WIDTH: ToolSettings = { width: { max: 12, border: true } };
const LINE_WIDTH: ToolSettings = { width: { max: 12 } };

// What the tools of one kind share.
const MARKUP = {
  group: 'markup',
  input: 'markup',
  pointer: 'text',
  deactivates: false,
  settings: {},
} as const;
const DRAWING = { group: 'drawing', input: 'stroke', pointer: 'crosshair', deactivates: false } as const;
const SHAPES = { group: 'shapes', pointer: 'crosshair', deactivates: true } as const;
const COMMENTS = { group: 'comments', deactivates: true, settings: {}, comment: true } as const;
const CARET: ToolStyle = { color: '#E44234', opacity: 1, strokeWidth: 0 };

const RECORDS = {
  highlight: {
    ...MARKUP,
    subtype: Subtype.Highlight,
    label: (t) => t('annotation.highlight', 'Highlight'),
    icon: Highlighter,
    defaults: { color: '#ffd54f', opacity: 0.6, strokeWidth: 0 },
  },
  underline: {
    ...MARKUP,
    subtype: Subtype.Underline,
    label: (t) => t('annotation.underline', 'Underline'),
    icon: Underline,
    defaults: { color: '#ffb300', opacity: 1, strokeWidth: 0 },
  },
  strikeout: {
    ...MARKUP,
    subtype: Subtype.StrikeOut,
    label: (t) => t('annotation.strikeout', 'Strikeout'),
    icon: Strikethrough,
    defaults: { color: '#e53935', opacity: 1, strokeWidth: 0 },
  },
  squiggly: {
    ...MARKUP,
    subtype: Subtype.Squiggly,
    label: (t) => t('annotation.squiggly', 'Squiggly'),
    icon: Waves,
    defaults: { color: '#00acc1', opacity: 1, strokeWidth: 0 },
  },
  ink: {
    ...DRAWING,
    subtype: Subtype.Ink,
    label: (t) => t('annotation.pen', 'Pen'),
    icon: Pen,
    defaults: { color: '#1f2933', opacity: 1, strokeWidth: 2 },
    settings: LINE_WIDTH,
  },
  inkHighlighter: {
    ...DRAWING,
    subtype: Subtype.Ink,
    label: (t) => t('annotation.freehandHighlighter', 'Freehand Highlighter'),
    icon: Brush,
    defaults: { color: '#ffd54f', opacity: 0.5, strokeWidth: 6 },
    settings: { width: { max: 20 } },
    fit: (annotation) => (annotation.color?.toLowerCase() === '#ffd54f' ? 8 : 0),
  },
  square: {
    ...SHAPES,
    subtype: Subtype.Square,
    label: (t) => t('annotation.square', 'Square'),
    icon: Square,
    input: 'box',
    clickSize: { width: 120, height: 90 },
    defaults: SHAPE,
    settings: SHAPE_WIDTH,
  },
  circle: {
    ...SHAPES,
    subtype: Subtype.Circle,
    label: (t) => t('annotation.circle', 'Circle'),
    icon: Circle,
    input: 'box',
    clickSize: { width: 100, height: 100 },
    defaults: SHAPE,
    settings: SHAPE_WIDTH,
  },
  line: {
    ...SHAPES,
    subtype: Subtype.Line,
    label: (t) => t('annotation.line', 'Line'),
    icon: Minus,
    input: 'line',
    clickSize: { width: 120, height: 0 },
    defaults: LINE,
    settings: LINE_WIDTH,
  },
  lineArrow: {
    ...SHAPES,
    subtype: Subtype.Line,
    label: (t) => t('annotation.arrow', 'Arrow'),
    icon: ArrowUpRight,
    input: 'line',
    clickSize: { width: 120, height: 0 },
    defaults: LINE,
    settings: LINE_WIDTH,
    lineEnd: 'ClosedArrow',
    fit: (annotation) => (annotation.lineEnd === 'ClosedArrow' ? 9 : 0),
  },
  polygon: {
    ...SHAPES,
    subtype: Subtype.Polygon,
    label: (t) => t('annotation.polygon', 'Polygon'),
    icon: Pentagon,
    input: 'vertices',
    clickSize: { width: 140, height: 100 },
    defaults: SHAPE,
    settings: SHAPE_WIDTH,
    closed: true,
  },
  polyline: {
    ...SHAPES,
    subtype: Subtype.PolyLine,
    label: (t) => t('annotation.polyline', 'Polyline'),
    icon: Spline,
    input: 'vertices',
    defaults: LINE,
    settings: LINE_WIDTH,
  },
  textComment: {
    ...COMMENTS,
    subtype: Subtype.Text,
    label: (t) => t('annotation.comment', 'Comment'),
    icon: MessageSquare,
    input: 'box',
    pointer: 'pointer',
    clickSize: { width: 24, height: 24 },
    defaults: { color: '#ffd54f', opacity: 1, strokeWidth: 0 },
  },
  insertText: {
    ...COMMENTS,
    subtype: Subtype.Caret,
    label: (t) => t('annotation.insertText', 'Insert Text'),
    icon: TextCursorInput,
    input: 'box',
    pointer: 'pointer',
    clickSize: { width: 14, height: 14 },
    defaults: CARET,
  },
  replaceText: {
    ...COMMENTS,
    subtype: Subtype.Caret,
    label: (t) => t('annotation.replaceText', 'Replace Text'),
    icon: Replace,
    input: 'caretOverText',
    pointer: 'text',
    defaults: CARET,
    // A caret without its tool recorded is read as an insertion.
    fit: () => 0,
  },
  text: {
    subtype: Subtype.FreeText,
    label: (t) => t('annotation.textBox', 'Text box'),
    icon: Type,
    group: 'notes',
    input: 'box',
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
    settings: { textBox: true, fontAndAlignment: true },
  },
  note: {
    subtype: Subtype.FreeText,
    label: (t) => t('annotation.note', 'Note'),
    icon: StickyNote,
    group: 'notes',
    input: 'box',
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
    settings: { textBox: true },
    outline: '#ffa000',
    fit: () => 8,
  },
  stamp: {
    subtype: Subtype.Stamp,
    label: (t) => t('annotation.addImage', 'Add Image'),
    icon: ImagePlus,
    group: null,
    input: 'image',
    pointer: 'pointer',
    deactivates: true,
    defaults: { color: '#000000', opacity: 1, strokeWidth: 0 },
    settings: {},
  },
} satisfies Record<string, ToolFields>;

export type ToolId = keyof typeof RECORDS;

export interface AnnotationTool extends ToolFields {
  id: ToolId;
}

export const ANNOTATION_TOOLS = Object.fromEntries(
  Object.entries(RECORDS).map(([id, fields]) => [id, { ...(fields as ToolFields), id }]),
) as Record<ToolId, AnnotationTool>;

/** The record of an active tool name, or null for selecting and the redaction tools. */
export function annotationTool(name: string): AnnotationTool | null {
  return Object.hasOwn(ANNOTATION_TOOLS, name) ? ANNOTATION_TOOLS[name as ToolId] : null;
}

export const toolsWith = (test: (tool: AnnotationTool) => boolean): ToolId[] =>
  Object.values(ANNOTATION_TOOLS)
    .filter(test)
    .map((tool) => tool.id);
