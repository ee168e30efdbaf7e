// The annotations a file already holds, as the viewer edits them: read once per shown
// version, named by ids that survive until the next save, and seen through the edits
// the user has made since.
import type { ExistingEdit, ExistingEdits } from '../annotation/annotationHistory';
import { Subtype } from '../annotation/subtypes';
import type { TextAlign } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';

/** One annotation as the engine reads it from the bytes. */
export interface RawAnnotation {
  pageIndex: number;
  /** Position in the page's /Annots array. */
  index: number;
  /** 0 when the annotation is a direct object. */
  objectNumber: number;
  subtype: number;
  rect: PdfRect;
  /** The PDF's NM entry. */
  name: string;
  contents: string;
  author: string;
  modified: string;
  created: string;
  /** The object number of the annotation it answers (IRT), 0 when none or direct. */
  inReplyToObject: number;
  /** The RT entry: "R" (or absent) for a reply, "Group" for a grouped annotation. */
  replyType: string;
  customData: ExistingCustomData | null;
  /** The C entry as #rrggbb; null when the annotation has none. */
  color: string | null;
  /** The IC entry (a shape's interior). */
  fillColor: string | null;
  /** CA, 0 to 1. */
  opacity: number;
  /** The border width, 0 when none is given. */
  strokeWidth: number;
  /** A link's web address, as the file stores it (checked again before it is opened). */
  uri?: string;
  /** A link's 0-based target page inside the document. */
  targetPage?: number;
  /** A text box's font size and text colour, from its own entries where it gives them. */
  fontSize?: number;
  textColor?: string;
  textAlign?: TextAlign;
  /** What is drawn inside the bounds, for the kinds that have it: a copy redraws from these. */
  quads?: PdfRect[];
  strokes?: Array<Array<[number, number]>>;
  vertices?: Array<[number, number]>;
  line?: [number, number, number, number];
}

/** The custom entry that records which tool made an annotation. */
export const CUSTOM_DATA_KEY = 'VQCustomData';

export interface ExistingCustomData {
  toolId?: string;
  annotationToolId?: string;
  isComment?: boolean;
  modifiedDate?: string;
}

export interface ExistingAnnotation extends Omit<RawAnnotation, 'inReplyToObject' | 'replyType'> {
  id: string;
  inReplyToId: string | null;
  replyType: 'Reply' | 'Group' | null;
}

/** Popups belong to their parent and widgets to the form. */
export const SKIPPED_SUBTYPES: ReadonlySet<number> = new Set([16, 20]);

const SUBTYPE_NAMES: Record<number, string> = Object.fromEntries(
  Object.entries(Subtype).map(([name, value]) => [value, name]),
);

export function subtypeName(subtype: number): string {
  return SUBTYPE_NAMES[subtype] ?? 'Unknown';
}

/**
 * Gives each annotation an id: its NM when that is unique in the file (so the ids the
 * viewer writes come back the same), else its object number, else its page position.
 * Reply links by object number become links by id.
 */
export function identify(raw: readonly RawAnnotation[]): ExistingAnnotation[] {
  const nameCounts = new Map<string, number>();
  for (const item of raw) if (item.name) nameCounts.set(item.name, (nameCounts.get(item.name) ?? 0) + 1);
  const idOf = (item: Pick<RawAnnotation, 'name' | 'objectNumber' | 'pageIndex' | 'index'>) =>
    item.name && nameCounts.get(item.name) === 1
      ? item.name
      : item.objectNumber > 0
        ? `obj-${item.objectNumber}`
        : `p${item.pageIndex}-a${item.index}`;
  const byObject = new Map<number, string>();
  for (const item of raw) if (item.objectNumber > 0) byObject.set(item.objectNumber, idOf(item));
  return raw.map(({ inReplyToObject, replyType, ...item }) => {
    const parent = inReplyToObject > 0 ? (byObject.get(inReplyToObject) ?? null) : null;
    return {
      ...item,
      id: idOf(item),
      inReplyToId: parent,
      replyType: parent ? (replyType === 'Group' ? 'Group' : 'Reply') : null,
    };
  });
}

const LOOK_KEYS = [
  'rect',
  'color',
  'fillColor',
  'opacity',
  'strokeWidth',
  'textColor',
  'fontSize',
  'textAlign',
] as const;

/**
 * Whether the edit changes how the annotation looks or where it sits (so the page
 * picture no longer shows it right). A text box shows its contents, other kinds do not.
 */
export function hasLookEdit(edit: ExistingEdit | undefined, subtype: number): boolean {
  return Boolean(
    edit &&
    !edit.deleted &&
    (LOOK_KEYS.some((key) => edit[key] !== undefined) ||
      (edit.contents !== undefined && subtype === Subtype.FreeText)),
  );
}

/** The file's annotations as the user now sees them: edits applied, deleted ones gone. */
export function shownExisting(
  existing: readonly ExistingAnnotation[],
  edits: ExistingEdits,
): ExistingAnnotation[] {
  return existing.flatMap((item) => {
    const edit = edits[item.id];
    if (!edit) return [item];
    if (edit.deleted) return [];
    const next = { ...item };
    if (edit.contents !== undefined) next.contents = edit.contents;
    for (const key of LOOK_KEYS) {
      if (edit[key] !== undefined) Object.assign(next, { [key]: edit[key] });
    }
    if (edit.isComment !== undefined) {
      const customData = { ...item.customData };
      if (edit.isComment) customData.isComment = true;
      else delete customData.isComment;
      next.customData = customData;
    }
    return [next];
  });
}
