// What the annotate panel takes over from a selected annotation: its look becomes the
// style of the tool it belongs to, so the panel shows it and the next one drawn with
// that tool matches it.
import type { LookPatch } from './annotationHistory';
import type { EditStore } from '../editing/editStore';
import { shownExisting } from '../existing/existingAnnotation';
import { INK_TOOLS, MARKUP_TOOLS, Subtype, toolOf, type ToolId, type ToolStyle } from './toolStyles';

/** A selected annotation's look, whichever kind it is, in the panel's terms. */
export interface SelectedLook {
  tool: ToolId;
  /** One of the file's own: changes to it are edits of its entries, not of a new annotation. */
  ownOfFile: boolean;
  subtype: number;
  /** Text colour for text boxes, stroke colour for shapes, else the colour. */
  color?: string | null;
  fillColor?: string | null;
  backgroundColor?: string | null;
  opacity: number;
  strokeWidth: number;
  fontSize?: number;
  textAlign?: ToolStyle['textAlign'];
  contents?: string;
}

type Field = keyof ToolStyle;

const FIELDS_BY_GROUP: Array<[readonly ToolId[], readonly Field[]]> = [
  [MARKUP_TOOLS, ['color', 'opacity']],
  [INK_TOOLS, ['color', 'opacity', 'strokeWidth']],
  [
    ['square', 'circle', 'polygon'],
    ['color', 'fillColor', 'opacity', 'strokeWidth'],
  ],
  [
    ['line', 'lineArrow', 'polyline'],
    ['color', 'opacity', 'strokeWidth'],
  ],
  [['text'], ['color', 'fontSize', 'textAlign', 'backgroundColor', 'contents']],
  [['note'], ['color', 'backgroundColor', 'contents']],
  [['textComment', 'insertText', 'replaceText'], ['color']],
];

/** The panel style a selected annotation sets for its tool: only what it really has. */
export function panelStyleOf(look: SelectedLook): Partial<ToolStyle> {
  const fields = FIELDS_BY_GROUP.find(([tools]) => tools.includes(look.tool))?.[1] ?? [];
  const style: Partial<ToolStyle> = {};
  for (const field of fields) {
    const value = look[field];
    if (value === undefined || value === null) continue;
    // Comment texts are not a text box's default text.
    if (field === 'contents' && value === '') continue;
    Object.assign(style, { [field]: value });
  }
  return style;
}

/** Selecting one of these keeps the tool in use (marking text or drawing goes on). */
export function keepsToolOnSelect(tool: ToolId): boolean {
  return MARKUP_TOOLS.includes(tool) || INK_TOOLS.includes(tool);
}

/** The look of the annotation with this id, new or the file's own; null when it has no tool. */
export function selectedLookOf(store: EditStore, id: string): SelectedLook | null {
  const pending = store.history.annotations.find((item) => item.id === id);
  if (pending) {
    if (pending.tool === 'redact' || pending.tool === 'link') return null;
    return {
      tool: pending.tool,
      ownOfFile: false,
      subtype: pending.subtype,
      color: pending.color,
      fillColor: pending.fillColor,
      backgroundColor: pending.backgroundColor,
      opacity: pending.opacity,
      strokeWidth: pending.strokeWidth,
      fontSize: pending.fontSize,
      textAlign: pending.textAlign,
      contents: pending.contents,
    };
  }
  const own = shownExisting(store.getState().existing, store.history.edits).find((item) => item.id === id);
  if (!own) return null;
  const tool = toolOf({
    subtype: own.subtype,
    color: own.color ?? undefined,
    customData: own.customData ?? undefined,
  });
  if (!tool) return null;
  // A text box's C entry is its background; its text colour lives in its own entries.
  const textBox = own.subtype === Subtype.FreeText;
  return {
    tool,
    ownOfFile: true,
    subtype: own.subtype,
    color: textBox ? own.textColor : own.color,
    fillColor: own.fillColor,
    backgroundColor: textBox ? own.color : undefined,
    opacity: own.opacity,
    strokeWidth: own.strokeWidth,
    fontSize: own.fontSize,
    textAlign: own.textAlign,
    contents: own.contents,
  };
}

/** A panel setting changed while one of the file's own annotations is selected. */
export type PanelPatch = Partial<
  Pick<
    ToolStyle,
    'color' | 'fillColor' | 'backgroundColor' | 'opacity' | 'strokeWidth' | 'fontSize' | 'textAlign'
  >
>;

/**
 * The edit a panel change makes to one of the file's own annotations: only the fields
 * given, so earlier changes stay. A text box's panel colour is its text colour and its
 * background is its C entry; other kinds have no text styling.
 */
export function fileLookPatch(subtype: number, patch: PanelPatch): LookPatch {
  const textBox = subtype === Subtype.FreeText;
  const mapped: LookPatch = textBox
    ? {
        textColor: patch.color,
        color: patch.backgroundColor,
        fontSize: patch.fontSize,
        textAlign: patch.textAlign,
        opacity: patch.opacity,
        strokeWidth: patch.strokeWidth,
      }
    : {
        color: patch.color,
        fillColor: patch.fillColor,
        opacity: patch.opacity,
        strokeWidth: patch.strokeWidth,
      };
  return Object.fromEntries(Object.entries(mapped).filter(([, value]) => value !== undefined)) as LookPatch;
}
