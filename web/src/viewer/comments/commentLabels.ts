// The type shown on a comment card, named by the tool that made the annotation.
import type { TFunction } from 'i18next';

import { toolIdOf, type CommentAnnotation } from './commentRules';

/** Each tool's label; literal calls so the build collects the English texts. */
function labels(t: TFunction): Record<string, string> {
  return {
    highlight: t('viewer.comments.type.highlight', 'Highlight'),
    underline: t('viewer.comments.type.underline', 'Underline'),
    strikeout: t('viewer.comments.type.strikeout', 'Strikeout'),
    squiggly: t('viewer.comments.type.squiggly', 'Squiggly'),
    ink: t('viewer.comments.type.ink', 'Pen'),
    inkHighlighter: t('viewer.comments.type.inkHighlighter', 'Freehand Highlighter'),
    square: t('viewer.comments.type.square', 'Square'),
    circle: t('viewer.comments.type.circle', 'Circle'),
    line: t('viewer.comments.type.line', 'Line'),
    lineArrow: t('viewer.comments.type.lineArrow', 'Arrow'),
    polyline: t('viewer.comments.type.polyline', 'Polyline'),
    polygon: t('viewer.comments.type.polygon', 'Polygon'),
    text: t('viewer.comments.type.text', 'Text box'),
    note: t('viewer.comments.type.note', 'Note'),
    stamp: t('viewer.comments.type.stamp', 'Stamp'),
    textComment: t('viewer.comments.type.textComment', 'Comment'),
    insertText: t('viewer.comments.type.insertText', 'Insert Text'),
    replaceText: t('viewer.comments.type.replaceText', 'Replace Text'),
  };
}

/** The card's type: the tool's label, else "Insert Text" for a Caret and "Comment" for anything else. */
export function typeLabel(annotation: CommentAnnotation, t: TFunction): string {
  const all = labels(t);
  const tool = toolIdOf(annotation);
  if (tool && tool in all) return all[tool]!;
  return annotation.type === 'Caret' ? all.insertText! : all.textComment!;
}
