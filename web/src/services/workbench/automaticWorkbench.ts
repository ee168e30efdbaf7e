import type { ToolId } from '../toolRegistry/toolIds';
import type { WorkbenchType } from '../navigation/workbench';

export interface FileCountChange {
  previousCount: number;
  count: number;
  workbench: WorkbenchType;
  selectedTool: ToolId | null;
  isRestoring: boolean;
}

/** Where arriving files lead: the viewer on one of them, the file editor, or nowhere new. */
export type AutomaticWorkbench =
  { workbench: 'viewer'; activeFileIndex: number } | { workbench: 'fileEditor' } | null;

const TOOLS_WITH_OWN_FLOW: ReadonlySet<string> = new Set(['pdfTextEditor', 'multiTool']);

/** Tools that bring a workbench of their own, whose first drawing is heavy. */
export const ownsWorkbench = (tool: ToolId): boolean => TOOLS_WITH_OWN_FLOW.has(tool);

export function automaticWorkbench(change: FileCountChange): AutomaticWorkbench {
  const { previousCount, count, workbench, selectedTool } = change;
  if (change.isRestoring || count <= previousCount) return null;
  if (selectedTool && ownsWorkbench(selectedTool)) return null;
  if (workbench === 'myFiles' || workbench === 'signing') return null;
  if (previousCount === 0)
    return count === 1 ? { workbench: 'viewer', activeFileIndex: 0 } : { workbench: 'fileEditor' };
  if (workbench === 'viewer') return { workbench: 'viewer', activeFileIndex: count - 1 };
  return null;
}

/** The workbench to return to when leaving the file library or the signing view. */
export function workbenchAfterLeaving(fileCount: number): WorkbenchType {
  return fileCount > 1 ? 'fileEditor' : 'viewer';
}
