// The annotation tools' styles and lists, read off their records, and how an annotation
// is told apart as belonging to one of them.
import {
  ANNOTATION_TOOLS,
  toolsWith,
  type AnnotationLike,
  type AnnotationTool,
  type ToolId,
  type ToolStyle,
} from './annotationTools';

export { Subtype } from './annotationTools';
export type { AnnotationLike, Pointer, TextAlign, ToolId, ToolStyle } from './annotationTools';

export const TOOLS: Record<ToolId, AnnotationTool> = ANNOTATION_TOOLS;

export const MARKUP_TOOLS: readonly ToolId[] = toolsWith((tool) => tool.input === 'markup');
export const INK_TOOLS: readonly ToolId[] = toolsWith((tool) => tool.input === 'stroke');
export const SHAPE_TOOLS: readonly ToolId[] = toolsWith((tool) => tool.group === 'shapes');
/** Tools that place corner points one click at a time and finish on a double-click. */
export const VERTEX_TOOLS: readonly ToolId[] = toolsWith((tool) => tool.input === 'vertices');
/** Tools whose new annotation opens the comments list at its text field. */
export const COMMENT_TOOLS: readonly ToolId[] = toolsWith((tool) => tool.comment === true);

/** The style sent for a tool: the caller's choices over the tool's defaults. */
export function toolStyle(id: ToolId, chosen: Partial<ToolStyle> = {}): ToolStyle {
  const defaults = TOOLS[id].defaults;
  const style = { ...defaults };
  for (const [key, value] of Object.entries(chosen) as Array<[keyof ToolStyle, unknown]>) {
    if (value !== undefined) (style as Record<string, unknown>)[key] = value;
  }
  return style;
}

/**
 * The tool an annotation belongs to: its recorded tool id when known, else the tool of
 * its subtype that fits its looks best.
 */
export function toolOf(annotation: AnnotationLike): ToolId | null {
  const recorded = annotation.customData?.toolId;
  if (recorded && Object.hasOwn(TOOLS, recorded)) return recorded as ToolId;
  let best: ToolId | null = null;
  let bestScore = 0;
  for (const tool of Object.values(TOOLS)) {
    if (tool.subtype !== annotation.subtype) continue;
    const score = tool.fit ? tool.fit(annotation) : 10;
    if (score > bestScore) {
      best = tool.id;
      bestScore = score;
    }
  }
  return best;
}
