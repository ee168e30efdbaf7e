// Which annotations the comments list shows, in which order, and what clearing or
// removing a comment does to each, as pure rules over the annotation state.
import { annotationTool } from '../annotation/annotationTools';

export const DISPLAY_NAME = 'Guest';
const OWN_AUTHORS = new Set(['Guest', 'Digital Signature', '']);
/** The tool's new annotations are written in the comments list. */
const isCommentTool = (tool: string) => annotationTool(tool)?.comment === true;
const COMMENT_TYPES = new Set(['Text', 'FreeText', 'Caret']);

export interface CommentAnnotation {
  id: string;
  /** PDF subtype name: Text, FreeText, Caret, Highlight, … */
  type: string;
  /** [x, y, width, height] with y the top of the rect in page space. */
  rect: [number, number, number, number];
  contents?: string;
  author?: string;
  creationDate?: string | Date | null;
  modifiedDate?: string | Date | null;
  /** The PDF's M entry. */
  m?: string | null;
  inReplyToId?: string | null;
  replyType?: 'Reply' | 'Group' | null;
  annotationToolId?: string | null;
  customData?: { toolId?: string; isComment?: boolean; modifiedDate?: string } | null;
}

export interface PageAnnotation {
  pageIndex: number;
  annotation: CommentAnnotation;
}

export interface CommentCard extends PageAnnotation {
  replies: CommentAnnotation[];
}

export function toolIdOf(annotation: CommentAnnotation): string | null {
  return annotation.customData?.toolId ?? annotation.annotationToolId ?? null;
}

export function isReply(annotation: CommentAnnotation): boolean {
  return Boolean(annotation.inReplyToId) && (annotation.replyType ?? 'Reply') === 'Reply';
}

export function isListed(annotation: CommentAnnotation): boolean {
  if (isReply(annotation)) return false;
  const tool = toolIdOf(annotation);
  if (tool && isCommentTool(tool)) return true;
  if (annotation.customData?.isComment === true) return true;
  if (!tool && COMMENT_TYPES.has(annotation.type)) return true;
  return !COMMENT_TYPES.has(annotation.type) && (annotation.contents ?? '').trim() !== '';
}

/** An annotation that exists for itself and only carries a comment (a commented highlight). */
export function carriesAttachedComment(annotation: CommentAnnotation): boolean {
  if (COMMENT_TYPES.has(annotation.type) || isReply(annotation)) return false;
  return annotation.customData?.isComment === true || (annotation.contents ?? '').trim() !== '';
}

/** Top first; at (almost) the same height, left to right. */
export function compareOnPage(a: CommentAnnotation, b: CommentAnnotation): number {
  const dy = a.rect[1] - b.rect[1];
  if (Math.abs(dy) > 0.5) return dy;
  return a.rect[0] - b.rect[0];
}

export function buildCards(annotations: readonly PageAnnotation[]): Map<number, CommentCard[]> {
  const replies = new Map<string, CommentAnnotation[]>();
  for (const { annotation } of annotations) {
    if (isReply(annotation) && annotation.inReplyToId)
      replies.set(annotation.inReplyToId, [...(replies.get(annotation.inReplyToId) ?? []), annotation]);
  }
  const pages = new Map<number, CommentCard[]>();
  for (const entry of annotations) {
    if (!isListed(entry.annotation)) continue;
    const card = { ...entry, replies: replies.get(entry.annotation.id) ?? [] };
    pages.set(entry.pageIndex, [...(pages.get(entry.pageIndex) ?? []), card]);
  }
  for (const cards of pages.values()) cards.sort((a, b) => compareOnPage(a.annotation, b.annotation));
  return new Map([...pages.entries()].sort(([a], [b]) => a - b));
}

export function authorName(author: string | undefined): string {
  return OWN_AUTHORS.has((author ?? '').trim()) ? DISPLAY_NAME : author!;
}

function readDate(value: string | Date | null | undefined): Date | null {
  if (!value) return null;
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value;
  const pdf = /^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?/.exec(value);
  if (pdf) {
    const [year, month = '01', day = '01', hour = '00', minute = '00', second = '00'] = pdf.slice(1);
    return new Date(Date.UTC(+year!, +month - 1, +day, +hour, +minute, +second));
  }
  const parsed = new Date(value);
  return Number.isNaN(parsed.getTime()) ? null : parsed;
}

/** Modified, else created, else the custom modified date, else the PDF's M entry; null when none reads. */
export function shownTime(annotation: CommentAnnotation): Date | null {
  return (
    readDate(annotation.modifiedDate) ??
    readDate(annotation.creationDate) ??
    readDate(annotation.customData?.modifiedDate) ??
    readDate(annotation.m)
  );
}

export function formatTime(date: Date | null, locale?: string): string {
  if (!date) return '';
  return date.toLocaleString(locale, { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
}

/** Text, author or any reply's text or author holds the term, ignoring case. */
export function matchesSearch(card: CommentCard, term: string): boolean {
  const needle = term.trim().toLowerCase();
  if (!needle) return true;
  const texts = [card.annotation, ...card.replies].flatMap((item) => [
    item.contents ?? '',
    authorName(item.author),
  ]);
  return texts.some((text) => text.toLowerCase().includes(needle));
}

export function replyTo(parent: PageAnnotation, text: string, now = Date.now(), random = Math.random) {
  const suffix = Array.from({ length: 7 }, () => Math.floor(random() * 36).toString(36)).join('');
  const [x, y, width, height] = parent.annotation.rect ?? [0, 0, 1, 1];
  return {
    pageIndex: parent.pageIndex,
    annotation: {
      id: `reply-${now}-${suffix}`,
      type: 'Text',
      rect: [x, y, width, height] as [number, number, number, number],
      inReplyToId: parent.annotation.id,
      replyType: 'Reply' as const,
      contents: text,
      author: DISPLAY_NAME,
    },
  };
}

/** "Remove comment only": the annotation stays, its comment goes. */
export function withoutComment(annotation: CommentAnnotation): Partial<CommentAnnotation> {
  const customData = { ...annotation.customData };
  delete customData.isComment;
  return { contents: '', customData };
}

/**
 * FreeText that no comment tool made is page text (a typewriter fill, a callout): the
 * dialog promises to keep annotations, so clearing comments keeps it; its replies go.
 */
function isForeignFreeText(annotation: CommentAnnotation): boolean {
  const tool = toolIdOf(annotation);
  return (
    annotation.type === 'FreeText' &&
    !(tool && isCommentTool(tool)) &&
    annotation.customData?.isComment !== true
  );
}

export interface ClearPlan {
  /** Annotations that stay but lose their comment. */
  strip: string[];
  delete: string[];
}

export function planClearAll(annotations: readonly PageAnnotation[]): ClearPlan {
  const plan: ClearPlan = { strip: [], delete: [] };
  for (const { annotation } of annotations) {
    if (isReply(annotation)) plan.delete.push(annotation.id);
    else if (!isListed(annotation) || isForeignFreeText(annotation)) continue;
    else if (carriesAttachedComment(annotation)) plan.strip.push(annotation.id);
    else plan.delete.push(annotation.id);
  }
  return plan;
}
