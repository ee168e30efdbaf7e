// Hiding the edits layer must never hide what a placing tool is putting on the pages.
const PLACING_TOOLS: ReadonlySet<string> = new Set(['sign', 'addImage', 'addText']);

/** Whether the user may hide annotations now (and a hide chosen earlier takes effect). */
export function annotationsHideable(selectedTool: string | null, placementMode: boolean): boolean {
  return !placementMode && !(selectedTool !== null && PLACING_TOOLS.has(selectedTool));
}
