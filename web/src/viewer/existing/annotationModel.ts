// One view over every annotation the user sees on the shown document, the file's own
// and those added since the last save, and the changes that work on either kind as one
// undo step. The comments list and the annotate panel read and write through it.
import {
  customDataFor,
  type ExistingEdit,
  type LookPatch,
  type PendingAnnotation,
} from '../annotation/annotationHistory';
import { reshapePending } from '../annotation/reshape';
import { Subtype, TOOLS, toolOf } from '../annotation/toolStyles';
import type { CommentAnnotation, PageAnnotation } from '../comments/commentRules';
import { DISPLAY_NAME } from '../comments/commentRules';
import type { EditStore } from '../editing/editStore';
import type { PdfRect } from '../pages/textGeometry';
import { shownExisting, subtypeName, type ExistingAnnotation } from './existingAnnotation';

/** What the comment actions change on an annotation. */
export interface CommentPatch {
  contents?: string;
  /** true marks a typed comment on an annotation that exists for itself; false removes the mark. */
  isComment?: boolean;
}

/**
 * The list rules order by the top of the rect going down the page; PDF space grows
 * upwards, so the negated top serves (only the order matters).
 */
function listRect([x1, y1, x2, y2]: PdfRect): CommentAnnotation['rect'] {
  return [Math.min(x1, x2), -Math.max(y1, y2), Math.abs(x2 - x1), Math.abs(y2 - y1)];
}

function fromPending(item: PendingAnnotation): PageAnnotation {
  return {
    pageIndex: item.pageIndex,
    annotation: {
      id: item.id,
      type: subtypeName(item.subtype),
      rect: listRect(item.rect),
      contents: item.contents,
      author: item.author ?? DISPLAY_NAME,
      creationDate: item.customData?.createdAt ?? null,
      modifiedDate: item.customData?.modifiedAt ?? null,
      inReplyToId: item.inReplyToId ?? null,
      replyType: item.inReplyToId ? (item.replyType ?? 'Reply') : null,
      annotationToolId: item.customData?.annotationToolId ?? null,
      customData: item.customData
        ? { toolId: item.customData.toolId, isComment: item.customData.isComment }
        : null,
    },
  };
}

function fromExisting(item: ExistingAnnotation): PageAnnotation {
  return {
    pageIndex: item.pageIndex,
    annotation: {
      id: item.id,
      type: subtypeName(item.subtype),
      rect: listRect(item.rect),
      contents: item.contents,
      author: item.author,
      creationDate: item.created || null,
      modifiedDate: item.modified || null,
      m: item.modified || null,
      inReplyToId: item.inReplyToId,
      replyType: item.replyType,
      annotationToolId: item.customData?.annotationToolId ?? null,
      customData: item.customData,
    },
  };
}

/** The file's annotations as edited so far, then the new ones (redaction marks are not annotations here). */
export function listAnnotations(store: EditStore): PageAnnotation[] {
  const { history } = store;
  return [
    ...shownExisting(store.getState().existing, history.edits).map(fromExisting),
    ...history.annotations.filter((item) => item.tool !== 'redact').map(fromPending),
  ];
}

/** Where an annotation sits, in PDF space, whichever kind it is. */
export function locateAnnotation(store: EditStore, id: string): { pageIndex: number; rect: PdfRect } | null {
  const pending = store.history.annotations.find((item) => item.id === id);
  if (pending) return { pageIndex: pending.pageIndex, rect: pending.rect };
  const existing = shownExisting(store.getState().existing, store.history.edits).find(
    (item) => item.id === id,
  );
  return existing ? { pageIndex: existing.pageIndex, rect: existing.rect } : null;
}

function pendingPatch(item: PendingAnnotation, patch: CommentPatch): Partial<PendingAnnotation> {
  const next: Partial<PendingAnnotation> = {};
  if (patch.contents !== undefined) next.contents = patch.contents;
  if (patch.isComment !== undefined && item.customData) {
    const customData = { ...item.customData, modifiedAt: new Date().toISOString() };
    if (patch.isComment) customData.isComment = true;
    else delete customData.isComment;
    next.customData = customData;
  }
  return next;
}

/**
 * Patches and deletes annotations of either kind as one undo step. A deleted annotation
 * takes every reply under it along: a reply left behind would answer nothing.
 */
export function changeAnnotations(
  store: EditStore,
  change: { patches?: ReadonlyMap<string, CommentPatch>; remove?: readonly string[] },
): void {
  const all = listAnnotations(store);
  const doomed = new Set(change.remove ?? []);
  let grew = doomed.size > 0;
  while (grew) {
    grew = false;
    for (const { annotation } of all) {
      if (annotation.inReplyToId && doomed.has(annotation.inReplyToId) && !doomed.has(annotation.id)) {
        doomed.add(annotation.id);
        grew = true;
      }
    }
  }
  const pendingById = new Map(store.history.annotations.map((item) => [item.id, item]));
  const pendingPatches = new Map<string, Partial<PendingAnnotation>>();
  const existingEdits = new Map<string, ExistingEdit>();
  for (const [id, patch] of change.patches ?? []) {
    if (doomed.has(id)) continue;
    const item = pendingById.get(id);
    if (item) pendingPatches.set(id, pendingPatch(item, patch));
    else if (all.some((entry) => entry.annotation.id === id)) existingEdits.set(id, { ...patch });
  }
  const gone = [...doomed];
  store.history.change(
    { update: pendingPatches, remove: gone.filter((id) => pendingById.has(id)) },
    {
      edit: existingEdits,
      deleted: gone.filter((id) => !pendingById.has(id) && all.some((entry) => entry.annotation.id === id)),
    },
  );
  const selected = store.getState().selectedId;
  if (selected && doomed.has(selected)) store.set({ selectedId: null });
}

export function updateAnnotations(store: EditStore, patches: ReadonlyMap<string, CommentPatch>): void {
  changeAnnotations(store, { patches });
}

export function deleteAnnotations(store: EditStore, ids: readonly string[]): void {
  changeAnnotations(store, { remove: ids });
}

/** A new reply to an annotation of either kind, written with the next save. */
export function addReply(store: EditStore, parentId: string, text: string, id: string): boolean {
  const parent = locateAnnotation(store, parentId);
  if (!parent) return false;
  store.history.add({
    id,
    pageIndex: parent.pageIndex,
    subtype: 1,
    tool: 'textComment',
    rect: parent.rect,
    color: '#ffd54f',
    opacity: 1,
    strokeWidth: 0,
    contents: text,
    author: DISPLAY_NAME,
    inReplyToId: parentId,
  });
  return true;
}

/**
 * Moves, resizes or restyles one annotation of either kind as one undo step. A new
 * annotation's drawing is carried into its new bounds here; the file's own keeps its
 * drawing and the save carries it.
 */
export function reshapeAnnotation(store: EditStore, id: string, patch: LookPatch): void {
  const pending = store.history.annotations.find((item) => item.id === id);
  if (pending) {
    const { rect, ...style } = patch;
    const next: Partial<PendingAnnotation> = { ...(rect ? reshapePending(pending, rect) : {}) };
    for (const [key, value] of Object.entries(style))
      if (value !== undefined) Object.assign(next, { [key]: value });
    store.history.change({ update: new Map([[id, next]]) }, {});
    return;
  }
  const shown = shownExisting(store.getState().existing, store.history.edits).some((item) => item.id === id);
  if (shown) store.history.change({}, { edit: new Map([[id, { ...patch }]]) });
}

/** Deletes one annotation (with its replies) and offers it back where it was. */
export function deleteWithNotice(store: EditStore, id: string): void {
  const place = locateAnnotation(store, id);
  deleteAnnotations(store, [id]);
  store.set({ selectedId: null, deletedNotice: place ? { id, ...place } : null });
}

/**
 * "Clear all annotations": every new annotation and every one of the file's, as one undo
 * step. Redaction marks are not annotations, and form fields' widgets are never read as
 * annotations, so both stay. Not available until the file's own have been read.
 */
export function clearDocumentAnnotations(store: EditStore): { available: boolean; cleared: boolean } {
  if (!store.getState().existingLoaded) return { available: false, cleared: false };
  const own = shownExisting(store.getState().existing, store.history.edits).map((item) => item.id);
  const removed = store.history.clearAnnotations(own);
  if (removed > 0) store.set({ selectedId: null, activeTool: 'select', deletedNotice: null });
  return { available: true, cleared: removed > 0 };
}

/**
 * The file's own annotation as a new one drawn the way the user now sees it (moves and
 * restyles applied, its drawing carried into the moved bounds), for a copy to be made
 * of. Null for kinds no tool draws, and for stamps, whose picture is not read.
 */
function newFromExisting(store: EditStore, id: string): PendingAnnotation | null {
  const original = store.getState().existing.find((item) => item.id === id);
  const [shown] = original ? shownExisting([original], store.history.edits) : [];
  if (!original || !shown) return null;
  const tool = toolOf({
    subtype: shown.subtype,
    color: shown.color ?? undefined,
    customData: shown.customData ?? undefined,
  });
  if (!tool || tool === 'stamp') return null;
  const textBox = shown.subtype === Subtype.FreeText;
  const customData = customDataFor(tool);
  if (shown.customData?.isComment) customData.isComment = true;
  const drawn: PendingAnnotation = {
    id,
    pageIndex: shown.pageIndex,
    subtype: shown.subtype,
    tool,
    rect: original.rect,
    // A text box's C entry is its background; its text colour lives in its own entries.
    color: (textBox ? shown.textColor : shown.color) ?? TOOLS[tool].defaults.color,
    fillColor: shown.fillColor ?? undefined,
    backgroundColor: textBox ? (shown.color ?? undefined) : undefined,
    opacity: shown.opacity,
    strokeWidth: shown.strokeWidth,
    quads: original.quads,
    strokes: original.strokes,
    vertices: original.vertices,
    line: original.line,
    contents: shown.contents || undefined,
    author: shown.author || undefined,
    fontSize: shown.fontSize,
    textAlign: shown.textAlign,
    customData,
  };
  return { ...drawn, ...reshapePending(drawn, shown.rect) };
}

/** The annotation with this id, new or the file's own, as something a copy can be made of. */
export function copyableAnnotation(store: EditStore, id: string): PendingAnnotation | null {
  return store.history.annotations.find((item) => item.id === id) ?? newFromExisting(store, id);
}
